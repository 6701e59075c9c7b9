#pragma once

class FakePointsService;

// Adds the games endpoints to the fake points service: spider solitaire and
// the anime and drama card collections. Their state is
// service.state().extension<FakeGamesState>() (games_state.h).
void installGameRoutes(FakePointsService& service);

void installSpiderRoutes(FakePointsService& service);
void installCollectionRoutes(FakePointsService& service);
