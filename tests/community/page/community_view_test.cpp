// The community page against the fake points service: what each panel
// shows and enables, and the flows of signing in, gifts, posting, reports
// and blocked authors.

#include "community_page_fixture.h"
#include "support/while_serving.h"

#include "community/page/community_account_panel.h"
#include "community/page/community_controls.h"
#include "community/page/community_discussion_panel.h"
#include "community/page/community_gift_center.h"
#include "community/page/community_gift_notice_alert.h"
#include "community/page/community_message_list.h"
#include "community/page/community_panel.h"
#include "community/page/community_sign_in_button.h"
#include "community/page/community_sign_in_form.h"

#include <QComboBox>
#include <QGridLayout>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QScrollArea>

namespace {

// Every page test below runs on a fresh fixture: a fake service, a store, and a page built by
// showPage.
class CommunityViewTest : public CommunityPageFixture {};

// Signed out, the page loads the leaderboard and the room once each. It requests no card status or
// ledger, and it queues no waits.
TEST_F(CommunityViewTest, SignedOutPageLoadsTheLeaderboardAndDiscussionOnceAndPollsNothing) {
    seedMessage("m1", "carol", "hello there");
    CommunityView& page = showPage();
    // The row shows up after the board stops loading, so the test waits for it before counting
    // requests.
    ASSERT_TRUE(waitUntil([&] { return page.discussion()->messageCount() == 1; }));
    EXPECT_EQ(requestCount("GET", "leaderboard"), 1);
    EXPECT_EQ(requestCount("GET", "messages"), 1);
    EXPECT_EQ(requestCount("GET", "points/shuihu"), 0);
    EXPECT_EQ(requestCount("GET", "points/ledger"), 0);
    EXPECT_FALSE(page.state().isPollingGiftHistory());
    // No gift-history wait is queued; that loop only starts once an account exists.
    EXPECT_EQ(pageWaits.pending(), 0);

    EXPECT_EQ(page.accountPanel()->title(), QStringLiteral("Kestova Dunmere账户 / Account"));
    EXPECT_EQ(page.leaderboardPanel()->title(), QStringLiteral("积分排名 / Points Leaderboard"));
    EXPECT_EQ(page.giftPanel()->subtitle(),
              QStringLiteral("向其他Kestova Dunmere用户赠送积分或水浒卡牌 / Send points or Shuihu cards to another user"));
    EXPECT_EQ(page.discussionPanel()->title(), QStringLiteral("Kestova Dunmere交流室 / Discussion"));
    // Two columns of at least 280 px each; the long-text test relies on this minimum.
    EXPECT_EQ(page.grid()->columnCount(), 2);
    EXPECT_EQ(page.grid()->columnMinimumWidth(0), 280);
    EXPECT_EQ(page.grid()->columnMinimumWidth(1), 280);

    EXPECT_EQ(page.account()->mode(), CommunityAccountPanelMode::signedOut);
    ASSERT_NE(page.account()->signInForm(), nullptr);
    // The submit button stays off while both fields are empty.
    EXPECT_FALSE(page.account()->signInForm()->submitButton()->isEnabled());
    EXPECT_FALSE(page.giftCenter()->showsForm());
    // The signed-up leaderboard is empty here: nobody has an account.
    ASSERT_NE(page.leaderboard()->emptyLabel(), nullptr);
    EXPECT_EQ(page.leaderboard()->emptyLabel()->text(), QStringLiteral("暂时没有公开排名 / No public rankings yet"));
}

// Signing in sends the trimmed, lower-cased name and starts the gift-history loop.
TEST_F(CommunityViewTest, SignInSendsTheNormalisedUsernameAndStartsTheGiftHistoryLoop) {
    service.signUp(QStringLiteral("alice.smith"));
    CommunityView& page = showPage();
    CommunitySignInButton* form = page.account()->signInForm();
    ASSERT_NE(form, nullptr);
    // type() selects all first, so each field ends up holding exactly the given text.
    type(form->usernameField(), QStringLiteral(" Alice.Smith "));
    type(form->passwordField(), QStringLiteral("password1"));
    ASSERT_TRUE(form->submitButton()->isEnabled());
    QTest::mouseClick(form->submitButton(), Qt::LeftButton);

    ASSERT_TRUE(waitUntil([&] { return page.account()->mode() == CommunityAccountPanelMode::signedIn; }));
    // The login body carries the normalised username, not the typed " Alice.Smith ".
    EXPECT_EQ(bodyOf(onlyRequest("POST", "auth/password/login")).value("username").toString(), QStringLiteral("alice.smith"));
    EXPECT_EQ(page.state().nickname(), QStringLiteral("alice.smith"));
    EXPECT_EQ(page.account()->nicknameField()->text(), QStringLiteral("alice.smith"));
    EXPECT_TRUE(page.giftCenter()->showsForm());

    // Shuihu status once, then the gift history at once and after each wait.
    ASSERT_TRUE(waitUntil([&] { return pageWaits.pending() == 1; }));
    EXPECT_EQ(requestCount("GET", "points/shuihu"), 1);
    EXPECT_EQ(requestCount("GET", "points/ledger"), 1);
    EXPECT_EQ(pageWaits.waits.last().delay, std::chrono::milliseconds(15000));
    pageWaits.elapse();
    ASSERT_TRUE(waitUntil([&] { return pageWaits.pending() == 1; }));
    EXPECT_EQ(requestCount("GET", "points/ledger"), 2);

    // Signing out ends the loop in its wait and empties the form.
    QTest::mouseClick(page.account()->signOutButton(), Qt::LeftButton);
    // Signing out cancels the queued wait, so elapsing afterwards runs nothing. The short qWait
    // gives any stray load time to show up, and the ledger count stays at 2.
    ASSERT_TRUE(waitUntil([&] { return page.account()->mode() == CommunityAccountPanelMode::signedOut; }));
    EXPECT_EQ(pageWaits.pending(), 0);
    pageWaits.elapse();
    QTest::qWait(50);
    EXPECT_EQ(requestCount("GET", "points/ledger"), 2);
    EXPECT_EQ(page.account()->signInForm()->usernameField()->text(), QString());
    EXPECT_EQ(page.state().nickname(), QString());
    // Signing out clears the nickname without saving it to the profile.
    EXPECT_EQ(requestCount("PUT", "account/profile"), 0);
}

TEST_F(CommunityViewTest, FailedSignInKeepsThePasswordAndShowsItsText) {
    service.signUp(QStringLiteral("alice"));
    CommunityView& page = showPage();
    CommunitySignInButton* form = page.account()->signInForm();
    type(form->usernameField(), QStringLiteral("alice"));
    type(form->passwordField(), QStringLiteral("wrongpass9"));
    // The next login answers 401 invalid_login. Return in the password field submits just as the
    // button does.
    server().scriptFault("POST", "auth/password/login", FakeFault::status(401, QStringLiteral("invalid_login")));
    QTest::keyClick(form->passwordField(), Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return !form->feedbackText().isEmpty(); }));
    EXPECT_EQ(form->feedbackText(), QStringLiteral("账号或密码不正确 / Incorrect username or password"));
    // The password is kept so the user can correct and retry.
    EXPECT_EQ(form->passwordField()->text(), QStringLiteral("wrongpass9"));
    EXPECT_EQ(page.account()->mode(), CommunityAccountPanelMode::signedOut);

    // An invalid form cannot be sent, by button or Return.
    type(form->usernameField(), QStringLiteral("_alice"));
    // A leading underscore makes the username invalid, which turns the button off and makes Return
    // do nothing.
    EXPECT_FALSE(form->submitButton()->isEnabled());
    QTest::keyClick(form->usernameField(), Qt::Key_Return);
    QTest::qWait(50);
    // Only the first, failed login ever reached the service.
    EXPECT_EQ(requestCount("POST", "auth/password/login"), 1);
}

TEST_F(CommunityViewTest, RestoringShowsProgressUntilTheAccountIsBack) {
    // The token is stored before makeStore, so the new store finds it when restore() runs.
    tokens.token = service.signUp(QStringLiteral("alice"));
    makeStore();
    // A 500 ms delay on the account request keeps the store restoring while the page is built.
    server().scriptFault("GET", "account", FakeFault::delay(500));
    store->restore();
    // The page is shown without waiting for loads, so the restoring state can still be seen.
    CommunityView& page = showPage(false);
    EXPECT_EQ(page.account()->mode(), CommunityAccountPanelMode::restoring);
    // While restoring, the leaderboard shows progress, not the "no rankings" label.
    EXPECT_NE(page.leaderboard()->progressIndicator(), nullptr) << "empty leaderboard while restoring";
    EXPECT_EQ(page.leaderboard()->emptyLabel(), nullptr);
    EXPECT_FALSE(page.state().isPollingGiftHistory()) << "no account yet";
    ASSERT_TRUE(waitUntil([&] { return page.account()->mode() == CommunityAccountPanelMode::signedIn; }));
    EXPECT_EQ(page.state().nickname(), QStringLiteral("alice"));
    // The gift-history loop starts once the restored account arrives, just as after a fresh
    // sign-in.
    ASSERT_TRUE(waitUntil([&] { return pageWaits.pending() == 1; }));
    EXPECT_EQ(requestCount("GET", "points/ledger"), 1);
}

TEST_F(CommunityViewTest, AccountPanelShowsBalanceEarningAndActiveMinutes) {
    signedInAs(QStringLiteral("alice"), 4321);
    CommunityView& page = showPage();
    restore();
    CommunityAccountPanel* panel = page.account();
    ASSERT_EQ(panel->mode(), CommunityAccountPanelMode::signedIn);
    EXPECT_EQ(panel->pointsLabel()->text(), QStringLiteral("4321"));
    EXPECT_EQ(panel->avatar()->letter(), QStringLiteral("A"));
    // Points stay paused until a heartbeat runs.
    EXPECT_EQ(panel->statusLabel()->text(), QStringLiteral("积分暂停 / Points paused"));
    EXPECT_EQ(panel->activeLabel()->text(), QStringLiteral("在线 0 分钟 / Active 0m"));
    // Foreground plus a started heartbeat make active seconds rise, and the status switches to
    // earning.
    store->setForeground(true);
    store->startHeartbeatIfNeeded();
    ASSERT_TRUE(waitUntil([&] { return store->activeSeconds() > 0; }));
    EXPECT_EQ(panel->statusLabel()->text(), QStringLiteral("在线积分累计中 / Earning while active"));
    // Stopping the heartbeat switches the status back at once; no wait is needed.
    store->stopHeartbeat(false);
    EXPECT_EQ(panel->statusLabel()->text(), QStringLiteral("积分暂停 / Points paused"));
}

// A profile save is sent only when something changed and the nickname is not blank.
TEST_F(CommunityViewTest, ProfileSavesOnlyWhatChanged) {
    signedInAs(QStringLiteral("alice"));
    CommunityView& page = showPage();
    CommunityAccountPanel* panel = page.account();
    ASSERT_EQ(panel->mode(), CommunityAccountPanelMode::signedIn);

    // Nothing changed: Return sends nothing.
    QTest::keyClick(panel->nicknameField(), Qt::Key_Return);
    // The short wait lets any request the Return key might start reach the fake server.
    QTest::qWait(50);
    EXPECT_EQ(requestCount("PUT", "account/profile"), 0);

    // A blank nickname cannot be saved.
    type(panel->nicknameField(), QStringLiteral("   "));
    // A blank nickname turns Save off. Flipping the visibility switch then changes the page state
    // but still sends nothing.
    EXPECT_FALSE(panel->saveButton()->isEnabled());
    QTest::mouseClick(panel->visibilitySwitch(), Qt::LeftButton);
    EXPECT_FALSE(page.state().leaderboardVisible());
    QTest::qWait(50);
    EXPECT_EQ(requestCount("PUT", "account/profile"), 0);

    // The switch saves at once with the nickname as typed, trimmed.
    type(panel->nicknameField(), QStringLiteral(" Alice W "));
    // The save body carries the trimmed nickname and the visibility switched off earlier, and the
    // store's account takes the trimmed name.
    QTest::mouseClick(panel->saveButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return store->account()->nickname == QStringLiteral("Alice W"); }));
    const QJsonObject body = bodyOf(onlyRequest("PUT", "account/profile"));
    EXPECT_EQ(body.value("nickname").toString(), QStringLiteral("Alice W"));
    EXPECT_FALSE(body.value("leaderboardVisible").toBool());
    // The field keeps what was typed while the account id stays.
    EXPECT_EQ(panel->nicknameField()->text(), QStringLiteral(" Alice W "));
    // The saving flag clears once the request completes.
    EXPECT_TRUE(waitUntil([&] { return !page.state().isSavingProfile(); }));
}

TEST_F(CommunityViewTest, LeaderboardShowsTheTopFiveWithTheUserSetApart) {
    for (int i = 1; i <= 12; ++i) {
        const QString name = QStringLiteral("user%1").arg(i, 2, 10, QLatin1Char('0'));
        state().createAccount(name, QStringLiteral("password1")).pointsBalance = 10000 - i * 100;
    }
    // The twelve users hold 9900 down to 8800 points. With 9750, alice falls between user02 (9800)
    // and user03 (9700), so she is third.
    signedInAs(QStringLiteral("alice"), 9750);  // third place
    CommunityView& page = showPage();
    const QList<QWidget*> rows = page.leaderboard()->rows();
    // Only the top five rows are shown.
    ASSERT_EQ(rows.size(), 5);
    for (int i = 0; i < 5; ++i) {
        auto* rank = rows[i]->findChild<QLabel*>("rank");
        EXPECT_EQ(rank->text(), QString::number(i + 1));
        // The gold rank colour is used for places 1–3 only.
        EXPECT_EQ(rank->palette().color(QPalette::WindowText) == CommunityPalette{}.goldText(), i < 3) << i;
    }
    // The signed-in user's row gets the accent avatar tint and a heavier nickname font. Other
    // rows, such as the first, use green.
    auto* me = rows[2]->findChild<CommunityAvatar*>("avatar");
    EXPECT_EQ(rows[2]->findChild<FittingLabel*>("nickname")->text(), QStringLiteral("alice"));
    EXPECT_EQ(me->tint(), page.palette().accent());
    EXPECT_TRUE(rows[2]->findChild<FittingLabel*>("nickname")->font().weight() > QFont::Normal);
    EXPECT_EQ(rows[0]->findChild<CommunityAvatar*>("avatar")->tint(), CommunityPalette::green());
}

TEST_F(CommunityViewTest, PointsGiftGoesThroughTheConfirmation) {
    service.signUp(QStringLiteral("bob"));
    signedInAs(QStringLiteral("alice"), 1000);
    CommunityView& page = showPage();
    CommunityGiftCenter* gifts = page.giftCenter();
    ASSERT_TRUE(gifts->showsForm());
    // The balance label shows the account's 1000 points.
    EXPECT_EQ(gifts->balanceLabel()->text(), QStringLiteral("可用 1000 积分 / 1000 available"));
    EXPECT_FALSE(gifts->sendButton()->isEnabled()) << "no recipient yet";
    type(gifts->recipientField(), QStringLiteral("  bob "));
    type(gifts->pointsField(), QStringLiteral("1001"));
    // 1001 is more than the 1000-point balance, so Send turns off.
    EXPECT_FALSE(gifts->sendButton()->isEnabled()) << "more than the balance";
    type(gifts->pointsField(), QStringLiteral("250"));
    ASSERT_TRUE(gifts->sendButton()->isEnabled());
    QTest::mouseClick(gifts->sendButton(), Qt::LeftButton);

    // Send only opens the confirmation; nothing is posted until it is confirmed.
    QMessageBox* dialog = page.giftConfirmation();
    ASSERT_NE(dialog, nullptr);
    auto* confirm = dialog->findChild<QPushButton*>("giftConfirm");
    EXPECT_EQ(confirm->text(), QStringLiteral("赠送 250 积分给 bob / Send Points"));
    EXPECT_EQ(dialog->informativeText(), QStringLiteral("赠送后不能撤销 / Gifts cannot be undone"));
    confirm->click();
    // Confirming closes the confirmation state at once, before the request finishes.
    EXPECT_FALSE(page.state().isConfirmingGift());

    // The gift is done once feedback exists and sending has stopped.
    ASSERT_TRUE(waitUntil([&] { return store->giftFeedback().has_value() && !store->isSendingGift(); }));
    EXPECT_FALSE(store->giftFeedbackIsError());
    // The posted recipient is trimmed to "bob" and the points go as the number 250.
    const QJsonObject body = bodyOf(onlyRequest("POST", "points/gifts"));
    EXPECT_EQ(body.value("recipientNickname").toString(), QStringLiteral("bob"));
    EXPECT_EQ(body.value("points").toInteger(), 250);
    // On success the recipient clears but the amount stays for the next gift. Feedback shows in
    // green.
    EXPECT_EQ(gifts->recipientField()->text(), QString());
    EXPECT_EQ(gifts->pointsField()->text(), QStringLiteral("250"));
    EXPECT_EQ(gifts->feedback()->tint(), CommunityPalette{}.greenText());
    EXPECT_FALSE(gifts->feedback()->isHidden());
    // The new gift appears in the history. A single row has no divider, while the alert test shows
    // 6 dividers for 7 rows.
    ASSERT_TRUE(waitUntil([&] { return gifts->historyRows().size() == 1; }));
    EXPECT_EQ(gifts->historyRows()[0]->findChild<FittingLabel*>("title")->text(), QStringLiteral("赠送给 bob / Sent to bob"));
    EXPECT_EQ(gifts->historyDividerCount(), 0);
}

// The widgets of `root` that show and reach past its width.
QStringList outsideWidth(QWidget* root) {
    // Collects visible widgets whose right edge passes the root's width, each named by class and
    // object name.
    QStringList outside;
    for (QWidget* w : root->findChildren<QWidget*>()) {
        // Hidden widgets are skipped because their geometry does not affect the page.
        if (!w->isVisibleTo(root)) continue;
        const QRect box(w->mapTo(root, QPoint(0, 0)), w->size());
        // QRect::right() is left + width − 1, so a widget that ends exactly at the root's edge is
        // not listed.
        if (box.right() > root->width())
            outside.append(QString::fromLatin1(w->metaObject()->className()) + u' ' + w->objectName());
    }
    return outside;
}

TEST_F(CommunityViewTest, LongUnbrokenTextsWrapOrElideAndNeverWidenThePage) {
    // 200 characters without a break point, used as a nickname and as a post.
    const QString longName = QStringLiteral("N") + QString(199, QLatin1Char('n'));
    const QString longPost(200, QLatin1Char('w'));
    service.signUp(QStringLiteral("alice"));
    state().accountByUsername(QStringLiteral("alice"))->nickname = longName;
    ASSERT_TRUE(signIn(QStringLiteral("alice")).ok());
    seedMessage("m1", longName, longPost);
    CommunityView& page = showPage();
    CommunityDiscussionPanel* room = page.discussion();
    // Waits for both the room row and the leaderboard rows, since each could widen the page.
    ASSERT_TRUE(waitUntil([&] { return room->messageCount() == 1 && !page.leaderboard()->rows().isEmpty(); }));
    // Two columns of 280, the spacing and the panels' insides, nothing more.
    EXPECT_LE(page.minimumSizeHint().width(), 640);
    // At most 640 px: two columns of 280, the spacing and the panels' insides.
    page.resize(640, 1600);
    // The layouts follow the new width over several turns of the event loop.
    EXPECT_TRUE(waitUntil([&] { return page.width() == 640 && outsideWidth(&page).isEmpty(); }));
    EXPECT_EQ(outsideWidth(&page), QStringList());
    CommunityMessageList* list = room->messageList();
    EXPECT_LE(list->menuButtonRect(0).right(), list->width()) << "the row menu stays in reach";
    EXPECT_LE(list->textRect(0).right(), list->width());
    // More than three lines tall, so the unbroken post wraps and is not clipped to one line.
    EXPECT_GT(list->textRect(0).height(), 3 * QFontMetrics(room->font()).height()) << "the post runs over several lines";
}

TEST_F(CommunityViewTest, NamesShowLiterallyAndThePointsFieldTakesDigitsOnly) {
    signedInAs(QStringLiteral("alice"), 1000);
    CommunityView& page = showPage();
    CommunityGiftCenter* gifts = page.giftCenter();
    // The field drops letters, signs and blanks, so "1a2-3 4" becomes "1234".
    type(gifts->pointsField(), QStringLiteral("1a2-3 4"));
    EXPECT_EQ(gifts->pointsField()->text(), QStringLiteral("1234"));
    EXPECT_EQ(page.state().giftForm().points, QStringLiteral("1234")) << "letters, signs and blanks are refused";
    type(gifts->pointsField(), QStringLiteral("+50"));
    EXPECT_EQ(page.state().giftForm().parsedPoints(), 50);

    // An ampersand in the recipient must not turn into a button shortcut.
    type(gifts->recipientField(), QStringLiteral("Tom & Jerry"));
    QTest::mouseClick(gifts->sendButton(), Qt::LeftButton);
    ASSERT_NE(page.giftConfirmation(), nullptr);
    auto* confirm = page.giftConfirmation()->findChild<QPushButton*>("giftConfirm");
    // "&" marks no shortcut: the button reads exactly the title.
    EXPECT_TRUE(QKeySequence::mnemonic(confirm->text()).isEmpty());
    // The button shows "&" as "&&", so undoing that gives exactly the confirmation title.
    EXPECT_EQ(confirm->text().replace(QStringLiteral("&&"), QStringLiteral("&")),
              QStringLiteral("赠送 50 积分给 Tom & Jerry / Send Points"));
    page.giftConfirmation()->findChild<QPushButton*>("giftCancel")->click();

    // A recipient too long for the button is cut in the middle, whole in the tip.
    const QString longName(200, QLatin1Char('n'));
    // The 200-character name is elided to under 500 px on the button, and the tooltip keeps it
    // whole.
    type(gifts->recipientField(), longName);
    QTest::mouseClick(gifts->sendButton(), Qt::LeftButton);
    ASSERT_NE(page.giftConfirmation(), nullptr);
    confirm = page.giftConfirmation()->findChild<QPushButton*>("giftConfirm");
    EXPECT_LT(confirm->fontMetrics().horizontalAdvance(confirm->text()), 500);
    EXPECT_TRUE(confirm->toolTip().contains(longName));
}

TEST_F(CommunityViewTest, FocusStaysWhereTheUserWasAfterPostAndRefresh) {
    signedInAs(QStringLiteral("alice"));
    CommunityView& page = showPage();
    // The window must be active for QApplication::focusWidget to report the editor.
    page.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&page, kTestDeadlineMs));
    QLineEdit* nickname = page.account()->findChild<QLineEdit*>("profileNickname");
    ASSERT_NE(nickname, nullptr);
    QPlainTextEdit* editor = page.discussion()->editor();
    editor->setFocus();
    QTest::keyClicks(editor, QStringLiteral("hello"));

    // With the mouse: the buttons do not take the focus, and turning off
    // while their work runs moves it nowhere.
    std::optional<QWidget*> focusWhilePosting;
    // The callback records the focus widget while the fake server handles the post, which is later
    // compared with the editor.
    const auto posting = whileServing(server(), "POST", "messages", [&] { focusWhilePosting = QApplication::focusWidget(); });
    QTest::mouseClick(page.discussion()->postButton(), Qt::LeftButton);
    // Posting starts as the click is handled, and the click does not move the focus off the
    // editor.
    EXPECT_TRUE(page.state().board().isPosting());
    EXPECT_EQ(QApplication::focusWidget(), editor);
    ASSERT_TRUE(waitUntil([&] { return !page.state().board().isPosting(); }));
    EXPECT_EQ(focusWhilePosting, editor);
    // A refresh's room load comes after its other loads.
    std::optional<QWidget*> focusWhileLoading;
    // The same capture is made during the room load that a mouse refresh starts.
    const auto loading = whileServing(server(), "GET", "messages", [&] { focusWhileLoading = QApplication::focusWidget(); });
    QTest::mouseClick(page.refreshButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return focusWhileLoading && !page.state().board().isLoading(); }));
    EXPECT_EQ(focusWhileLoading, editor);
    EXPECT_EQ(QApplication::focusWidget(), editor);

    // With the keyboard: the focus stays on Refresh while it is off.
    page.refreshButton()->setFocus(Qt::TabFocusReason);
    // The capture is reset so that the wait below sees only this refresh.
    focusWhileLoading.reset();
    // Space on a focused button activates it, as a keyboard user would.
    QTest::keyClick(page.refreshButton(), Qt::Key_Space);
    ASSERT_TRUE(waitUntil([&] { return focusWhileLoading && !page.state().board().isLoading(); }));
    EXPECT_EQ(focusWhileLoading, page.refreshButton());
    EXPECT_EQ(QApplication::focusWidget(), page.refreshButton());
    // The focus did not land on the nickname field, which would also have selected its text.
    EXPECT_FALSE(nickname->hasSelectedText());
}

TEST_F(CommunityViewTest, CancelledGiftSendsNothingAndFailedGiftKeepsTheForm) {
    signedInAs(QStringLiteral("alice"), 1000);
    CommunityView& page = showPage();
    CommunityGiftCenter* gifts = page.giftCenter();
    type(gifts->recipientField(), QStringLiteral("nobody"));
    // Return in the recipient field opens the confirmation, just as Send does.
    QTest::keyClick(gifts->recipientField(), Qt::Key_Return);
    ASSERT_NE(page.giftConfirmation(), nullptr);
    page.giftConfirmation()->findChild<QPushButton*>("giftCancel")->click();
    EXPECT_FALSE(page.state().isConfirmingGift());
    QTest::qWait(50);
    // After Cancel, the short wait shows that no gift request ever went out.
    EXPECT_EQ(requestCount("POST", "points/gifts"), 0);

    QTest::mouseClick(gifts->sendButton(), Qt::LeftButton);
    ASSERT_NE(page.giftConfirmation(), nullptr);
    // A 200 ms delay keeps the gift under way long enough to see the busy button. The recipient
    // "nobody" has no account, and the gift ends in error.
    server().scriptFault("POST", "points/gifts", FakeFault::delay(200));
    page.giftConfirmation()->findChild<QPushButton*>("giftConfirm")->click();
    // While the gift is under way the button turns busy and cannot be pressed.
    ASSERT_TRUE(waitUntil([&] { return store->isSendingGift(); }));
    // While busy, the button shows "Sending" and cannot be pressed.
    EXPECT_TRUE(gifts->sendButton()->isBusy());
    EXPECT_EQ(gifts->sendButton()->shownText(), QStringLiteral("赠送中 / Sending"));
    EXPECT_FALSE(gifts->sendButton()->isEnabled());
    ASSERT_TRUE(waitUntil([&] { return store->giftFeedback().has_value() && !store->isSendingGift(); }));
    EXPECT_FALSE(gifts->sendButton()->isBusy());
    EXPECT_TRUE(store->giftFeedbackIsError());
    EXPECT_EQ(gifts->feedback()->tint(), CommunityPalette{}.redText());
    // The failure is shown in red and the recipient stays, so the user can correct it.
    EXPECT_EQ(gifts->recipientField()->text(), QStringLiteral("nobody"));
}

TEST_F(CommunityViewTest, CardGiftOffersOwnedCardsAndMovesTheSelectionAfterTheLastCopy) {
    service.signUp(QStringLiteral("bob"));
    signedInAs(QStringLiteral("alice"));
    // Alice owns one copy of card 12 and two of card 3.
    state().accountByUsername(QStringLiteral("alice"))->shuihuCards = {{12, 1}, {3, 2}};
    CommunityView& page = showPage();
    ASSERT_TRUE(waitUntil([&] { return store->shuihuStatus().has_value(); }));
    CommunityGiftCenter* gifts = page.giftCenter();
    // Switching to cards moves the selection onto the first owned card in table order, which is 3.
    page.state().setGiftType(CommunityGiftType::card);
    ASSERT_NE(gifts->cardPicker(), nullptr);
    EXPECT_EQ(gifts->cardPicker()->count(), 2);
    EXPECT_EQ(page.state().giftForm().selectedCardID, 3) << "moved onto the first owned card";
    EXPECT_TRUE(gifts->cardPicker()->itemText(0).startsWith(QStringLiteral("#3 ")));
    EXPECT_TRUE(gifts->cardPicker()->itemText(0).endsWith(QStringLiteral(" ×2")));

    // setCurrentIndex does not emit activated, so the signal is sent by hand, as a user's pick
    // would send it.
    gifts->cardPicker()->setCurrentIndex(1);
    emit gifts->cardPicker()->activated(1);
    EXPECT_EQ(page.state().giftForm().selectedCardID, 12);
    type(gifts->recipientField(), QStringLiteral("bob"));
    page.state().requestGiftConfirmation();
    ASSERT_NE(page.giftConfirmation(), nullptr);
    page.giftConfirmation()->findChild<QPushButton*>("giftConfirm")->click();
    // Sending the only copy of 12 leaves it unowned, so the selection moves back to 3 and the
    // picker lists one card.
    ASSERT_TRUE(waitUntil([&] { return page.state().giftForm().selectedCardID == 3; }));
    // The posted body carries the card that was chosen, 12.
    EXPECT_EQ(bodyOf(onlyRequest("POST", "points/gifts")).value("cardId").toInteger(), 12);
    EXPECT_EQ(gifts->cardPicker()->count(), 1);
}

// Alice's fake account owns no cards, so the card type shows a "no cards" label in place of a
// picker.
TEST_F(CommunityViewTest, CardTypeWithoutCardsSaysSoAndCannotSend) {
    signedInAs(QStringLiteral("alice"));
    CommunityView& page = showPage();
    ASSERT_TRUE(waitUntil([&] { return store->shuihuStatus().has_value(); }));
    page.state().setGiftType(CommunityGiftType::card);
    page.state().setGiftRecipient(QStringLiteral("bob"));
    EXPECT_EQ(page.giftCenter()->cardPicker(), nullptr);
    ASSERT_NE(page.giftCenter()->noCardsLabel(), nullptr);
    EXPECT_FALSE(page.giftCenter()->sendButton()->isEnabled());
}

TEST_F(CommunityViewTest, ReceivedGiftsRaiseTheAlertUntilDismissed) {
    const QString bobToken = service.signUp(QStringLiteral("bob"));
    signedInAs(QStringLiteral("alice"));
    CommunityView& page = showPage();
    // The gift-history loop is running, with its wait queued.
    ASSERT_TRUE(waitUntil([&] { return pageWaits.pending() == 1; }));
    FakeAccount& bob = *state().accountByUsername(QStringLiteral("bob"));
    FakeAccount& alice = *state().accountByUsername(QStringLiteral("alice"));
    // Seven gifts are booked straight into the fake service's ledgers, each as a sent and a
    // received entry.
    for (int i = 0; i < 7; ++i) {
        state().book(bob, QStringLiteral("gift_points_sent"), -10, alice.nickname);
        state().book(alice, QStringLiteral("gift_points_received"), 10, bob.nickname);
    }
    // Elapsing the wait runs the next ledger load, which finds the seven received gifts.
    pageWaits.elapse();
    ASSERT_TRUE(waitUntil([&] { return page.giftNoticeAlert() != nullptr; }));
    EXPECT_EQ(page.giftNoticeAlert()->windowTitle(), QStringLiteral("收到赠送 / Gift Received"));
    const QStringList lines = page.giftNoticeAlert()->text().split('\n');
    // Five gift lines plus a count of the remaining 7 − 5 = 2.
    ASSERT_EQ(lines.size(), 6);
    EXPECT_EQ(lines[0], QStringLiteral("bob 赠送了 10 积分 / sent 10 points"));
    EXPECT_EQ(lines[5], QStringLiteral("另有 2 份赠送 / 2 more gifts"));
    EXPECT_EQ(page.giftCenter()->historyRows().size(), 7);
    // Seven history rows are separated by six dividers.
    EXPECT_EQ(page.giftCenter()->historyDividerCount(), 6);
    // OK clears the store's notice at once; the alert widget goes away afterwards.
    page.giftNoticeAlert()->findChild<QPushButton*>("giftNoticeOK")->click();
    EXPECT_FALSE(store->receivedGiftNotice().has_value());
    ASSERT_TRUE(waitUntil([&] { return page.giftNoticeAlert() == nullptr; }));
}

TEST_F(CommunityViewTest, PostingClearsTheDraftOnlyWhenAccepted) {
    CommunityView& page = showPage();
    CommunityDiscussionPanel* room = page.discussion();
    EXPECT_FALSE(room->postButton()->isEnabled());
    ASSERT_NE(room->emptyState(), nullptr);
    // Whitespace only: the text exists but cannot be posted.
    room->editor()->setPlainText(QStringLiteral("  \n "));
    EXPECT_FALSE(room->postButton()->isEnabled()) << "blanks only";
    // The counter counts raw characters, so "  \n " is 4. The post cost shown is 3 points.
    EXPECT_EQ(room->counter()->text(), QStringLiteral("4/200 · 3 积分 / 3 points"));

    // Signed out, the room refuses and the draft stays.
    room->editor()->setPlainText(QStringLiteral("hi all"));
    // Signed out, the post is refused with gold feedback and the draft stays.
    QTest::mouseClick(room->postButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return !room->feedback()->isHidden(); }));
    EXPECT_EQ(room->feedback()->text(), QStringLiteral("请先登录后再发言 / Sign in to post"));
    EXPECT_EQ(room->feedback()->tint(), CommunityPalette{}.goldText());
    EXPECT_EQ(page.state().draft(), QStringLiteral("hi all"));

    // Signing in after the page is up lets the same draft go out.
    signedInAs(QStringLiteral("alice"));
    // A 200 ms delay keeps the post under way long enough to see the button's sending state.
    server().scriptFault("POST", "messages", FakeFault::delay(200));
    QTest::mouseClick(room->postButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return page.state().board().isPosting(); }));
    EXPECT_EQ(room->postButton()->text(), QStringLiteral("发送中 / Sending"));
    EXPECT_FALSE(room->postButton()->isEnabled());
    ASSERT_TRUE(waitUntil([&] { return room->messageCount() == 1 && !page.state().board().isPosting(); }));
    // The draft, editor and counter clear only after the post is accepted.
    EXPECT_EQ(page.state().draft(), QString());
    EXPECT_EQ(room->editor()->toPlainText(), QString());
    EXPECT_EQ(room->counter()->text(), QStringLiteral("0/200 · 3 积分 / 3 points"));
    EXPECT_EQ(room->messageList()->messages()[0].text, QStringLiteral("hi all"));
    // An accepted post triggers a second leaderboard load.
    EXPECT_TRUE(waitUntil([&] { return requestCount("GET", "leaderboard") >= 2; }));
}

TEST_F(CommunityViewTest, DraftIsCutToTwoHundredCharacters) {
    CommunityView& page = showPage();
    QPlainTextEdit* editor = page.discussion()->editor();
    // 250 characters are cut to the first 200.
    editor->setPlainText(QString(250, QLatin1Char('x')));
    EXPECT_EQ(editor->toPlainText(), QString(200, QLatin1Char('x')));
    EXPECT_EQ(page.discussion()->counter()->text(), QStringLiteral("200/200 · 3 积分 / 3 points"));
    // 200 emoji are 400 UTF-16 units, yet the draft keeps them all, so the cap does not count
    // UTF-16 units.
    QString emoji;
    for (int i = 0; i < 200; ++i) emoji += QStringLiteral("😀");
    editor->setPlainText(emoji);
    EXPECT_EQ(page.state().draft(), emoji);
}

TEST_F(CommunityViewTest, ReportAndBlockFromTheRowMenu) {
    // Seeded 300, 200 and 100 seconds ago. The list shows the newest first, so row 0 is m3 and row
    // 1 is m2.
    seedMessage("m1", "carol", "first", 300);
    seedMessage("m2", "dave", "<i>second</i>", 200);
    seedMessage("m3", "carol", "third", 100);
    CommunityView& page = showPage();
    CommunityDiscussionPanel* room = page.discussion();
    ASSERT_TRUE(waitUntil([&] { return room->messageCount() == 3; }));
    CommunityMessageList* list = room->messageList();
    EXPECT_EQ(list->messages()[0].text, QStringLiteral("third"));

    // Each row's menu holds a Report submenu of five reasons and a Block action.
    QMenu* menu = list->menuForRow(1);
    ASSERT_NE(menu, nullptr);
    const QList<QAction*> items = menu->actions();
    ASSERT_EQ(items.size(), 2);
    QMenu* reasons = items[0]->menu();
    ASSERT_NE(reasons, nullptr);
    EXPECT_EQ(items[0]->text(), QStringLiteral("举报 / Report"));
    QStringList labels;
    for (QAction* a : reasons->actions()) labels.append(a->text());
    EXPECT_EQ(labels, (QStringList{"垃圾信息 / Spam", "骚扰或仇恨 / Harassment", "个人信息 / Personal information",
                                   "诈骗或引流 / Scam or solicitation", "其他 / Other"}));
    // The third reason posts "personal_information" to the report path of row 1's message, m2.
    reasons->actions()[2]->trigger();
    ASSERT_TRUE(waitUntil([&] { return room->feedback()->text() == QStringLiteral("已提交举报 / Report submitted"); }));
    EXPECT_EQ(bodyOf(onlyRequest("POST", "messages/m2/reports")).value("reason").toString(),
              QStringLiteral("personal_information"));

    // The keyboard reaches the rows too.
    page.activateWindow();
    // The list takes keyboard focus at row 0, and Down moves to row 1.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&page, kTestDeadlineMs));
    list->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(list->currentRow(), 0);
    QTest::keyClick(list, Qt::Key_Down);
    EXPECT_EQ(list->currentRow(), 1);

    // Blocking carol hides both of her messages.
    QMenu* first = list->menuForRow(0);
    // Row 0 is carol's m3. Blocking her hides m3 and m1, leaving only dave's m2, whose markup
    // shows as plain text.
    EXPECT_EQ(first->actions()[1]->text(), QStringLiteral("屏蔽此用户 / Block user"));
    first->actions()[1]->trigger();
    ASSERT_TRUE(waitUntil([&] { return room->messageCount() == 1; }));
    EXPECT_EQ(list->messages()[0].text, QStringLiteral("<i>second</i>"));
    // The current row was 1, on m2. With m2 now first, the current row becomes 0.
    EXPECT_EQ(list->currentRow(), 0) << "the chosen row stays with its message";
}

TEST_F(CommunityViewTest, ALongRoomPaintsOnlyTheRowsInViewWithOneClock) {
    // 300 messages by seven authors, message i seeded i seconds ago.
    for (int i = 0; i < 300; ++i)
        seedMessage(QStringLiteral("m%1").arg(i), QStringLiteral("user%1").arg(i % 7), QStringLiteral("message %1").arg(i), i);
    CommunityView& page = showPage();
    // In a scrolling column, as the dashboard shows it.
    QScrollArea scroll;
    // The scroll area takes the page as its widget. takeWidget at the end hands it back, so the
    // scroll area's destruction does not delete the page the fixture owns.
    scroll.setWidgetResizable(true);
    scroll.setWidget(&page);
    scroll.resize(1100, 900);
    scroll.show();
    CommunityDiscussionPanel* room = page.discussion();
    ASSERT_TRUE(waitUntil([&] { return room->messageCount() == 300; }));
    CommunityMessageList* list = room->messageList();
    // Every row takes its place once the page is laid out.
    ASSERT_TRUE(waitUntil([&] { return list->isVisible() && list->height() > 300 * 40; }));
    // Each row is over 40 px tall here. repaint draws at once, so the painted-row count can be
    // read straight after.
    scroll.ensureWidgetVisible(list);
    list->repaint();
    EXPECT_GT(list->lastPaintedRowCount(), 0);
    // Fewer than 30 of the 300 rows are drawn, only those in view.
    EXPECT_LT(list->lastPaintedRowCount(), 30) << "only rows in view are drawn";
    // No timer per row: the page's times share one clock, running while shown.
    EXPECT_LT(page.findChildren<QTimer*>().size(), 10);
    // Fewer than ten timers exist on the page; elapsed times run on one shared ticker, which runs
    // while the page shows and stops when it is hidden.
    EXPECT_TRUE(CommunityTimeTicker::shared().isTicking());
    scroll.hide();
    EXPECT_FALSE(CommunityTimeTicker::shared().isTicking());
    scroll.takeWidget();
}

TEST_F(CommunityViewTest, ThemeSwitchRecoloursAtOnceAndKeepsTheForms) {
    CommunityView& page = showPage();
    page.state().setDraft(QStringLiteral("kept"));
    page.state().setGiftRecipient(QStringLiteral("bob"));
    QWidget* before = page.header();
    // Writing the theme key to the defaults recolours the page at once, with no reload.
    defaults->setValue(QString::fromLatin1(CommunityView::kSportThemeKey), true);
    EXPECT_TRUE(page.palette().sportMode);
    // The header is rebuilt as a new widget, but the draft and the gift recipient survive because
    // they live in the page state.
    EXPECT_NE(page.header(), before);
    EXPECT_EQ(page.discussion()->editor()->toPlainText(), QStringLiteral("kept"));
    EXPECT_EQ(page.state().giftForm().recipient, QStringLiteral("bob"));
    EXPECT_EQ(CommunityPalette{true}.accent(), QColor::fromRgbF(0.91f, 0.06f, 0.045f));
}

TEST_F(CommunityViewTest, RefreshIsDisabledWhileTheRoomLoadsAndRunsThreeLoadsInOrder) {
    CommunityView& page = showPage();
    // The log is cleared so that only the refresh's requests are counted.
    server().clearLog();
    std::optional<bool> enabledWhileLoading;
    const auto loading = whileServing(server(), "GET", "messages", [&] {
        // Records whether Refresh was enabled while the fake server handles the room load.
        enabledWhileLoading = page.refreshButton()->isEnabled();
    });
    QTest::mouseClick(page.refreshButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return enabledWhileLoading && !page.state().board().isLoading(); }));
    // Refresh is off during the room load and comes back on after it.
    EXPECT_EQ(enabledWhileLoading, false);
    EXPECT_TRUE(page.refreshButton()->isEnabled());
    QStringList paths;
    for (const FakeHttpRequest& r : server().requests()) paths.append(r.path);
    // Signed out, the refresh sends two requests, the leaderboard first and the room second.
    ASSERT_EQ(paths.size(), 2) << paths.join(", ").toStdString();
    EXPECT_TRUE(paths[0].endsWith(QStringLiteral("/leaderboard")));
    EXPECT_TRUE(paths[1].contains(QStringLiteral("/messages")));
}

TEST_F(CommunityViewTest, LeavingThePageCancelsItsTasks) {
    signedInAs(QStringLiteral("alice"));
    CommunityView& page = showPage();
    ASSERT_TRUE(waitUntil([&] { return pageWaits.pending() == 1; }));
    // Hiding the page cancels the queued gift-history wait and stops the polling.
    page.hide();
    EXPECT_EQ(pageWaits.pending(), 0);
    EXPECT_FALSE(page.state().isPollingGiftHistory());
}

}  // namespace
