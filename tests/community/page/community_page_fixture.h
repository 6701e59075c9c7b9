#pragma once

#include "community/service/account_store_fixture.h"

#include "community/page/community_page_state.h"
#include "community/page/community_view.h"
#include "community/service/community_message_store.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <chrono>
#include <memory>

// A fake points service, an account store over it, and a community page
// over that store with its own room, user defaults and manual waits.
class CommunityPageFixture : public AccountStoreFixture {
protected:
    void SetUp() override {
        AccountStoreFixture::SetUp();
        makeStore();
    }
    void TearDown() override { view.reset(); }

    CommunityMessageStore* newBoard() {
        return new CommunityMessageStore(*store, *defaults, newAPI(), [] { return QDateTime::currentDateTimeUtc(); });
    }

    // Builds and shows the page; waits for its first loads to land unless
    // told not to.
    CommunityView& showPage(bool waitForLoads = true) {
        // The page waits between gift-history loads like the heartbeat does.
        CommunityPageWait wait = [this](QObject* context, std::chrono::milliseconds delay, std::function<void()> then) {
            pageWaits.wait(context, delay, std::move(then));
        };
        view = std::make_unique<CommunityView>(*store, newBoard(), *defaults, wait);
        view->resize(1100, 1600);
        view->show();
        if (waitForLoads) {
            EXPECT_TRUE(waitUntil([&] { return requestCount("GET", "messages") > 0 && !view->state().board().isLoading(); }));
        }
        return *view;
    }

    CommunityPageState& page() { return view->state(); }

    // Signs `username` up at the service (with `points`) and into the store.
    void signedInAs(const QString& username, qint64 points = 5000) {
        signUpAndIn(username);
        state().accountByUsername(username)->pointsBalance = points;
    }

    // Posts a message straight into the fake service's room.
    void seedMessage(const QString& id, const QString& author, const QString& text, qint64 secondsAgo = 60) {
        const QDateTime now = QDateTime::currentDateTimeUtc();
        state().messages().append({id, QStringLiteral("brannock"), author, text, now.addSecs(-secondsAgo),
                                   now.addSecs(3600), QStringLiteral("author-") + author, {}});
    }

    // Types into a line edit as a user would.
    static void type(QLineEdit* field, const QString& text) {
        field->setFocus();
        field->selectAll();
        QTest::keyClicks(field, text);
    }

    static QString textOf(QWidget* root, const char* name) {
        auto* label = root->findChild<QLabel*>(QLatin1String(name));
        return label ? label->text() : QString();
    }

    ManualHeartbeatScheduler pageWaits;
    std::unique_ptr<CommunityView> view;
};
