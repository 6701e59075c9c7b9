/*
 * Checks CommunityServiceError: which errors end the session, and the description text each kind
 * of error gives.
 */
#include "community/service/community_service_error.h"

#include <gtest/gtest.h>

namespace {

using E = CommunityServiceError;

// A server error ends the session when its status is 401 or 403, or when its code is exactly
// session_expired, login_required or session_revoked. The transport, timeout, decoding,
// invalid-response, keychain and invalid-token errors listed here do not end it.
TEST(CommunityServiceError, EndsSessionOnAuthStatusesOrSessionCodesOnly) {
    struct Case {
        E error;
        bool ends;
    };
    const Case cases[] = {
        {E::server(401, "anything"), true},
        {E::server(403, "http_403"), true},
        {E::server(500, "session_expired"), true},
        {E::server(404, "login_required"), true},
        {E::server(200, "session_revoked"), true},
        {E::server(402, "insufficient_points"), false},
        {E::server(400, "Login_Required"), false},  // exact, case-sensitive
        {E::server(502, "http_502"), false},
        {E::transport("offline"), false},
        {E::requestTimedOut(), false},
        {E::decoding("bad"), false},
        {E::invalidResponse(), false},
        {E::keychain(4, "denied"), false},
        {E::invalidToken(), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.error.endsSession(), c.ends) << c.error.errorDescription().toStdString();
}

// A server error's description is its code. A keychain error given no text describes itself as
// "Keyring error" followed by its status, as -25293 shows.
TEST(CommunityServiceError, DescriptionsPerKind) {
    EXPECT_EQ(E::server(500, "session_expired").errorDescription(), "session_expired");
    EXPECT_EQ(E::server(502, "http_502").errorDescription(), "http_502");
    EXPECT_EQ(E::keychain(7, "The keyring is locked").errorDescription(), "The keyring is locked");
    EXPECT_EQ(E::keychain(-25293).errorDescription(), "Keyring error -25293");
    EXPECT_EQ(E::transport("Connection refused").errorDescription(), "Connection refused");
    EXPECT_EQ(E::decoding("No value for the key \"id\".").errorDescription(), "No value for the key \"id\".");
    EXPECT_EQ(E::invalidResponse().errorDescription(), "The community service returned an invalid response.");
    EXPECT_EQ(E::invalidToken().errorDescription(), "The stored community session is invalid.");
    EXPECT_EQ(E::requestTimedOut().errorDescription(), "The community service did not respond in time.");
}

}  // namespace
