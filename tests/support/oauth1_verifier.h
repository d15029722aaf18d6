#pragma once
// The server's side of OAuth 1.0a, written from RFC 5849 and kept apart from
// the client's signer: parse the Authorization header, rebuild the signature
// base string from the request as received (pairs decoded, encoded again and
// sorted by name, then value) and compute the HMAC-SHA1 signature.

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace mugzap::test {

using OAuthPairs = std::vector<std::pair<std::string, std::string>>;

// The protocol parameters of an "OAuth ..." header (section 3.5.1), decoded;
// nothing when the header is not of that form. The realm is left out.
std::optional<std::map<std::string, std::string>> parseOAuthAuthorization(const std::string& header);

// application/x-www-form-urlencoded pairs, decoded ("+" is a space).
OAuthPairs decodeFormPairs(const std::string& text);

// Section 3.4.1: method, base string URI, and the normalised parameters
// (query and form pairs with the protocol parameters but the signature).
std::string rfc5849BaseString(const std::string& method, const std::string& baseUri, OAuthPairs parameters);

// Section 3.4.2: HMAC-SHA1 under the encoded secrets, in Base64.
std::string rfc5849Signature(const std::string& baseString, const std::string& clientSecret,
                             const std::string& tokenSecret);

}  // namespace mugzap::test
