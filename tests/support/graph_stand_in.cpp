#include "tests/support/graph_stand_in.h"

#include <fstream>
#include <iterator>

#include "platform/graphics/image_codec.h"
#include "tests/support/strict_multipart.h"

namespace mugzap::test {
namespace {

using Parameters = std::map<std::string, std::string>;

// Gives the value of one hexadecimal digit of either case, or -1 so that callers can reject a bad
// escape.
int hex(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Undoes form encoding: "%XX" with two hex digits becomes that byte and '+' becomes a space, so
// "a%2Bb+c" gives "a+b c". A '%' not followed by two hex digits is kept as it is.
std::string decoded(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size() && hex(text[i + 1]) >= 0 && hex(text[i + 2]) >= 0) {
            out += static_cast<char>(hex(text[i + 1]) * 16 + hex(text[i + 2]));
            i += 2;
        } else {
            out += text[i] == '+' ? ' ' : text[i];
        }
    }
    return out;
}

// Percent-encodes every byte except letters, digits and "-_.~", with upper-case hex, so a space
// becomes "%20".
std::string encoded(const std::string& text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') out += static_cast<char>(c);
        else out += {'%', kHex[c >> 4], kHex[c & 15]};
    }
    return out;
}

// Splits "k=v&k=v" into decoded pairs. A piece with no '=' is dropped and a repeated key keeps its
// last value, so "a=1&&b&a=2" gives {a: 2}. Empty text gives an empty map.
Parameters formFields(const std::string& text) {
    Parameters fields;
    std::size_t at = 0;
    while (at < text.size()) {
        auto end = text.find('&', at);
        if (end == std::string::npos) end = text.size();
        const std::string pair = text.substr(at, end - at);
        const auto equals = pair.find('=');
        if (equals != std::string::npos) fields[decoded(pair.substr(0, equals))] = decoded(pair.substr(equals + 1));
        at = end + 1;
    }
    return fields;
}

// Escapes the characters that matter in HTML text and double-quoted attribute values, which is
// where the login page echoes request values.
std::string htmlEscaped(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            default: out += c;
        }
    }
    return out;
}

HttpExchangeResponse json(const nlohmann::json& value, int status = 200) {
    return {status, "application/json", value.dump(), {}};
}

// Builds a Graph-style error envelope, always with status 400. Clients tell errors apart by type
// and code, such as OAuthException 190 for a token that is no longer accepted.
HttpExchangeResponse graphError(const std::string& type, int code, const std::string& message) {
    return json({{"error", {{"type", type}, {"code", code}, {"message", message}}}}, 400);
}

// How many photos an object has: albums as generated, the user's own tagged photos, each friend's.
std::optional<int> photoCount(const std::string& id) {
    // Albums are looked up first, then the user (as "me" or kUserId) with 3 tagged photos, then
    // each friend with 30. Any other id gives nullopt, which the photos edge answers with error
    // 100.
    if (auto it = GraphStandIn::albums().find(id); it != GraphStandIn::albums().end()) return it->second;
    if (id == "me" || id == GraphStandIn::kUserId) return 3;
    for (const auto& [friendId, name] : GraphStandIn::friends())
        if (friendId == id) return 30;
    return std::nullopt;
}

// A picture of its own for every path: a diagonal blend between two colours taken from the path.
std::string pictureBytes(const std::string& path, int width, int height) {
    // The hash's low three bytes give the start colour and the next three the end colour, so
    // within a run one path always draws the same picture.
    const std::size_t hash = std::hash<std::string>{}(path);
    const Rgba from{static_cast<std::uint8_t>(hash), static_cast<std::uint8_t>(hash >> 8),
                    static_cast<std::uint8_t>(hash >> 16), 255};
    const Rgba to{static_cast<std::uint8_t>(hash >> 24), static_cast<std::uint8_t>(hash >> 32),
                  static_cast<std::uint8_t>(hash >> 40), 255};
    Bitmap bitmap(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // t runs from 0 at the top-left pixel to 255 at the bottom-right. For 100×100 the
            // divisor is 198, and at (99, 99) t = 255·198/198 = 255. The max(1, …) keeps a 1×1
            // picture from dividing by zero.
            const int t = 255 * (x + y) / std::max(1, width + height - 2);
            auto mix = [t](std::uint8_t a, std::uint8_t b) {
                return static_cast<std::uint8_t>((a * (255 - t) + b * t) / 255);
            };
            bitmap.row(y)[x] = Bitmap::packPixel({mix(from.r, to.r), mix(from.g, to.g), mix(from.b, to.b), 255});
        }
    auto jpeg = jpegRepresentation(Image(std::move(bitmap)), 0.8f);
    // A failed encode is served as an empty JPEG body rather than as an error.
    return jpeg ? std::string(jpeg.value().begin(), jpeg.value().end()) : std::string();
}

// Reads the whole file as bytes; a file that cannot be opened gives an empty string.
std::string fileBytes(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Returns the path segments after the leading '/', skipping empty ones. "/me/photos" gives [me,
// photos], "//a//b/" gives [a, b] and "/" gives none.
std::vector<std::string> pathParts(const std::string& path) {
    std::vector<std::string> parts;
    std::size_t at = 1;
    while (at <= path.size()) {
        auto end = path.find('/', at);
        if (end == std::string::npos) end = path.size();
        if (end > at) parts.push_back(path.substr(at, end - at));
        at = end + 1;
    }
    return parts;
}

}  // namespace

// Built once on first use and never changed, so this order is the order the friends edge answers
// in.
const std::vector<std::pair<std::string, std::string>>& GraphStandIn::friends() {
    static const std::vector<std::pair<std::string, std::string>> list = {
        {"200001", "Ágnes Kovács"}, {"200002", "Zoë Brontë"},      {"200003", "émile zola"},
        {"200004", "4ndrea Rossi"}, {"200005", "Łukasz Nowak"},    {"200006", "Bob Smith"},
        {"200007", "chloé durand"}, {"200008", "Ødegaard Martin"}, {"200009", "9 Lives Cat"},
        {"200010", "Annabel Lee"},  {"200011", "Joanna Hann"},     {"200012", "DANNY ANN"},
    };
    return list;
}

// Covers an empty album, counts under and over the default page size of 25, and one album of 100.
const std::map<std::string, int>& GraphStandIn::albums() {
    static const std::map<std::string, int> list = {
        {"album-0", 0}, {"album-3", 3}, {"album-27", 27}, {"album-30", 30}, {"album-100", 100}};
    return list;
}

// tokens_ starts with kFirstToken so that tests can call the Graph with it at once. server_ is
// declared last, so every other member exists before the server's threads can call answer. It is
// also destroyed first, joining those threads before the state they use goes away.
GraphStandIn::GraphStandIn(Options options) : options_(std::move(options)), tokens_{kFirstToken} {
    server_ =
        std::make_unique<LoopbackHttpServer>([this](const HttpExchangeRequest& r) { return answer(r); }, options_.port);
}

std::string GraphStandIn::baseURL() const { return "http://127.0.0.1:" + std::to_string(port()) + "/"; }

// Sets the count for the path rather than adding to it. failRequests("/me/friends", 2) makes the
// next two requests for that path fail and the third succeed.
void GraphStandIn::failRequests(const std::string& path, int times) {
    std::lock_guard lock(mutex_);
    failures_[path] = times;
}

// Uses up one failure if any remain. It holds the lock so that concurrent requests never fail more
// times than asked.
bool GraphStandIn::failsNow(const std::string& path) {
    std::lock_guard lock(mutex_);
    auto it = failures_.find(path);
    if (it == failures_.end() || it->second <= 0) return false;
    --it->second;
    return true;
}

// Serves "/photo/…" sources and "/<id>/picture" paths, and needs no token. "/photo/album-3-1.jpg"
// is 800×600 (or the given file), while "/photo/album-3-1-thumb.jpg" and "/me/picture" are
// 100×100.
HttpExchangeResponse GraphStandIn::picture(const std::string& path) const {
    // Thumbnails and profile pictures are small; full-size photos are photo-sized, or the given photo.
    const bool fullSize = path.starts_with("/photo/") && !path.ends_with("-thumb.jpg");
    std::string bytes;
    if (fullSize && !options_.fullSizePhotoFile.empty()) bytes = fileBytes(options_.fullSizePhotoFile);
    else bytes = fullSize ? pictureBytes(path, 800, 600) : pictureBytes(path, 100, 100);
    return {200, "image/jpeg", bytes, {{"Cache-Control", "max-age=86400"}}};
}

void GraphStandIn::acceptToken(const std::string& token) {
    std::lock_guard lock(mutex_);
    tokens_.insert(token);
}

// After this, requests carrying the token get OAuthException 190 on every path that checks tokens.
void GraphStandIn::revokeToken(const std::string& token) {
    std::lock_guard lock(mutex_);
    tokens_.erase(token);
}

// Returns a copy taken under the lock, so a test can read it while requests are still being
// answered.
std::vector<GraphStandIn::Post> GraphStandIn::posts() const {
    std::lock_guard lock(mutex_);
    return posts_;
}

std::vector<std::string> GraphStandIn::requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

std::vector<std::string> GraphStandIn::refusedBodies() const {
    std::lock_guard lock(mutex_);
    return refused_;
}

// Runs on a server thread for each request. The target is split at the first '?': the query
// becomes parameters and only the path is routed.
HttpExchangeResponse GraphStandIn::answer(const HttpExchangeRequest& request) {
    const auto question = request.target.find('?');
    const std::string path = request.target.substr(0, question);
    Parameters parameters =
        question == std::string::npos ? Parameters() : formFields(request.target.substr(question + 1));
    std::string jpeg;
    // With keepPosts on, every target is logged, even one that is later refused.
    if (options_.keepPosts) {
        std::lock_guard lock(mutex_);
        requests_.push_back(request.method + " " + request.target);
    }
    // Body fields are laid over query fields, so a key found in both takes the body's value.
    if (request.method == "POST") {
        const std::string contentType = request.header("content-type");
        if (contentType.starts_with("multipart/form-data")) {
            // A body the strict reader rejects is answered with error 100. Its error is kept for
            // refusedBodies() whether or not keepPosts is on.
            auto reading = readStrictMultipart(request.body, multipartBoundary(contentType));
            if (!reading.error.empty()) {
                std::lock_guard lock(mutex_);
                refused_.push_back(reading.error);
                return graphError("GraphMethodException", 100, "Malformed multipart body: " + reading.error);
            }
            for (const auto& part : reading.parts) {
                // A part with a filename is the upload; when several parts have one, the last is
                // kept. Parts without a filename become parameters.
                if (part.filename) jpeg = part.content;
                else parameters[part.name] = part.content;
            }
        } else {
            for (auto& [key, value] : formFields(request.body)) parameters[key] = value;
        }
    }
    return route(request.method, path, std::move(parameters), jpeg);
}

// A missing or empty access_token gives OAuthException 2500, and a token not in tokens_ gives 190.
// nullopt lets the request go on.
std::optional<HttpExchangeResponse> GraphStandIn::refusedToken(const Parameters& parameters) const {
    auto token = parameters.find("access_token");
    if (token == parameters.end() || token->second.empty())
        return graphError("OAuthException", 2500,
                          "An active access token must be used to query information about the current user.");
    std::lock_guard lock(mutex_);
    if (!tokens_.contains(token->second))
        return graphError("OAuthException", 190, "Error validating access token: the session has been invalidated.");
    return std::nullopt;
}

// The order of checks matters. The OAuth dialog comes before failures and tokens, so it can
// neither fail nor need a token. Injected failures come next, so they also hit pictures and the
// token exchange. Those two skip the token check, while everything after it, batches included,
// needs an accepted token.
HttpExchangeResponse GraphStandIn::route(const std::string& method, const std::string& fullPath, Parameters parameters,
                                         const std::string& jpeg) {
    // Pictures are asked for as "<id>/picture&access_token=<token>".
    std::string path = fullPath;
    // The part after '&' is merged over the other parameters and cut off, so the path is routed as
    // "/<id>/picture".
    if (auto amp = path.find('&'); amp != std::string::npos) {
        for (auto& [key, value] : formFields(path.substr(amp + 1))) parameters[key] = value;
        path.resize(amp);
    }
    if (path.starts_with("/dialog/oauth")) return dialog(path, parameters);
    if (failsNow(path)) return graphError("GraphMethodException", 1, "An unknown error has occurred.");
    if (path.starts_with("/photo/")) return picture(path);
    if (path == "/oauth/access_token") return exchangeToken(parameters);
    if (auto refused = refusedToken(parameters)) return *refused;
    if (path == "/" && method == "POST") return batch(parameters);
    const auto parts = pathParts(path);
    // "me" becomes kUserId here. The photos edge instead uses the raw segment, which photoCount
    // also understands.
    const std::string id = parts.empty() ? std::string() : parts[0] == "me" ? std::string(kUserId) : parts[0];
    // For a bare object, fields=id gives just its id; anything else gives the id and a fixed name.
    if (parts.size() == 1 && method == "GET") {
        if (parameters["fields"] == "id") return json({{"id", id}});
        return json({{"id", id}, {"name", "Stand In"}});
    }
    if (parts.size() != 2)
        return graphError("GraphMethodException", 100, "Unsupported request: " + method + " " + path);
    const std::string& edge = parts[1];
    // The friend kFriendWithoutAlbums gets an empty list. Every other id, known or not, gets all
    // albums.
    if (edge == "albums" && method == "GET") {
        nlohmann::json data = nlohmann::json::array();
        for (const auto& [album, count] : albums())
            if (id != kFriendWithoutAlbums)
                data.push_back({{"id", album}, {"name", "Album of " + std::to_string(count)}, {"count", count}});
        return json({{"data", data}});
    }
    if (edge == "friends" && method == "GET") {
        nlohmann::json data = nlohmann::json::array();
        for (const auto& [friendId, name] : friends()) data.push_back({{"id", friendId}, {"name", name}});
        return json({{"data", data}});
    }
    if (edge == "picture") return picture(path);
    if (edge == "photos" && method == "GET") {
        const auto unlisted = options_.unlistedAlbums.find(parts[0]);
        // Unlisted albums from the options take precedence over generated counts.
        const auto count = unlisted != options_.unlistedAlbums.end() ? unlisted->second : photoCount(parts[0]);
        if (!count) return graphError("GraphMethodException", 100, "Unknown object " + parts[0]);
        // A limit or offset that is not a number reads as 0 through atoi, and a limit of 0 gives
        // an empty page.
        const int limit = parameters.contains("limit") ? std::atoi(parameters["limit"].c_str()) : 25;
        const int offset = parameters.contains("offset") ? std::atoi(parameters["offset"].c_str()) : 0;
        nlohmann::json data = nlohmann::json::array();
        // Example: album-27 with offset=25 and the default limit yields photos 25 and 26 only. A
        // negative offset starts at photo 0 but still stops at offset + limit.
        for (int n = std::max(offset, 0); n < *count && n < offset + limit; ++n) {
            // Photo ids are "<object>-<n>". Their thumbnail and source URLs point back at this
            // server's /photo/ paths, which picture() answers.
            const std::string photo = parts[0] + "-" + std::to_string(n);
            const std::string url = baseURL() + "photo/" + photo;
            data.push_back({{"id", photo},
                            {"name", "Photo " + std::to_string(n)},
                            {"picture", url + "-thumb.jpg"},
                            {"source", url + ".jpg"}});
        }
        return json({{"data", data}});
    }
    // Only the user can post. A photo post needs both an uploaded file and a message; a feed post
    // needs neither.
    if ((edge == "photos" || edge == "feed") && method == "POST" && parts[0] == "me") {
        if (edge == "photos" && (jpeg.empty() || !parameters.contains("message")))
            return graphError("GraphMethodException", 324, "Requires upload file and message");
        Post post{path, {}, jpeg};
        // access_token and format are left out, so posts() holds only the posted content fields.
        for (const auto& [key, value] : parameters)
            if (key != "access_token" && key != "format") post.fields[key] = value;
        std::lock_guard lock(mutex_);
        // The counter is shared by both edges and rises even when posts are not kept. So a first
        // photo post gets "photos-1" and a feed post after it gets "feed-2".
        const std::string postId = edge + "-" + std::to_string(++postCount_);
        if (options_.keepPosts) posts_.push_back(std::move(post));
        return json({{"id", postId}});
    }
    return graphError("GraphMethodException", 100, "Unsupported request: " + method + " " + path);
}

// The "batch" parameter must be a JSON array, or the whole request fails with error 190. parse is
// told not to throw, so missing or malformed JSON yields a non-array value and takes that path.
HttpExchangeResponse GraphStandIn::batch(const Parameters& parameters) {
    auto items = nlohmann::json::parse(parameters.count("batch") ? parameters.at("batch") : "", nullptr, false);
    if (!items.is_array()) return graphError("GraphBatchException", 190, "The batch parameter is not a JSON array");
    nlohmann::json replies = nlohmann::json::array();
    for (const auto& item : items) {
        const std::string method = item.value("method", "GET");
        const std::string relative = item.value("relative_url", "");
        const auto question = relative.find('?');
        Parameters itemParameters =
            question == std::string::npos ? Parameters() : formFields(relative.substr(question + 1));
        for (auto& [key, value] : formFields(item.value("body", ""))) itemParameters[key] = value;
        // An item without its own token uses the batch's token, which route has already accepted.
        if (!itemParameters.contains("access_token") && parameters.contains("access_token"))
            itemParameters["access_token"] = parameters.at("access_token");
        // Each item goes through route with no upload. Failures, token checks and errors therefore
        // apply per item, and an item posting to /me/photos gets error 324.
        const auto reply = route(method, "/" + relative.substr(0, question), itemParameters, "");
        // A named item's successful reply is left out unless asked for, as for a dependency.
        if (reply.status == 200 && item.contains("name") && item.value("omit_response_on_success", true)) {
            replies.push_back(nullptr);
            continue;
        }
        // The reply body stays a JSON string rather than nested JSON, so a client must parse it a
        // second time.
        replies.push_back({{"code", reply.status}, {"body", reply.body}});
    }
    return json(replies);
}

// Works in two steps. "/dialog/oauth" checks client_id and redirect_uri and shows a form that
// submits to "/dialog/oauth/answer", which redirects back to redirect_uri. The answer step does
// not check client_id.
HttpExchangeResponse GraphStandIn::dialog(const std::string& path, const Parameters& parameters) {
    const std::string redirect = parameters.contains("redirect_uri") ? parameters.at("redirect_uri") : "";
    if (path == "/dialog/oauth/answer") {
        std::string location = redirect;
        if (parameters.contains("allow")) {
            std::string token;
            {
                std::lock_guard lock(mutex_);
                // issued_ starts at 1 and kFirstToken is already accepted, so the first token
                // issued is "STANDIN-TOKEN-2". The dialog and the exchange share this counter.
                token = "STANDIN-TOKEN-" + std::to_string(++issued_);
                tokens_.insert(token);
            }
            // A granted token goes in the URL fragment with a one-hour expiry; a denial puts the
            // error in a query string instead.
            location += "#access_token=" + token + "&expires_in=3600";
        } else {
            location += "?error=access_denied&error_description=" + encoded("The user denied your request.");
        }
        return {302, "text/html", "", {{"Location", location}}};
    }
    // A wrong client_id or an empty redirect ends the flow with a plain 400 page, not a redirect.
    if (!parameters.contains("client_id") || parameters.at("client_id") != options_.appID || redirect.empty())
        return {400, "text/html", "<html><body><h1>Invalid app or redirect</h1></body></html>", {}};
    // The escaped redirect goes into a hidden field so it reaches the answer step. The Allow
    // button sends allow=1, which is what grants a token.
    const std::string page =
        "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>Log in</title></head><body>"
        "<h1>Log in to use your account with this app</h1>"
        "<form id=\"login\" method=\"GET\" action=\"/dialog/oauth/answer\">"
        "<input type=\"hidden\" name=\"redirect_uri\" value=\"" +
        htmlEscaped(redirect) +
        "\">"
        "<input type=\"hidden\" name=\"scope\" value=\"" +
        htmlEscaped(parameters.contains("scope") ? parameters.at("scope") : "") +
        "\">"
        "<p><input id=\"email\" name=\"email\" placeholder=\"Email\"></p>"
        "<p><input id=\"pass\" name=\"pass\" type=\"password\" placeholder=\"Password\"></p>"
        "<button id=\"allow\" type=\"submit\" name=\"allow\" value=\"1\">Allow</button>"
        "<button id=\"cancel\" type=\"submit\" name=\"cancel\" value=\"1\">Cancel</button>"
        "</form><p><a id=\"help\" href=\"" +
        baseURL() + "help\">Help</a></p></body></html>";
    return {200, "text/html; charset=utf-8", page, {}};
}

// Swaps an accepted token for a new one only when grant_type, client_id and client_secret all
// match; otherwise it gives OAuthException 1. The old token stays accepted.
HttpExchangeResponse GraphStandIn::exchangeToken(const Parameters& parameters) {
    auto field = [&](const char* key) { return parameters.contains(key) ? parameters.at(key) : std::string(); };
    if (field("grant_type") != "fb_exchange_token" || field("client_id") != options_.appID ||
        field("client_secret") != options_.appSecret)
        return graphError("OAuthException", 1, "Invalid client credentials");
    std::lock_guard lock(mutex_);
    if (!tokens_.contains(field("fb_exchange_token")))
        return graphError("OAuthException", 190, "Invalid token to exchange");
    const std::string token = "STANDIN-TOKEN-" + std::to_string(++issued_);
    tokens_.insert(token);
    // The reply is a form-encoded text body, not JSON, with the lifetime in seconds.
    return {200, "text/plain", "access_token=" + token + "&expires=" + std::to_string(kTokenLifetime), {}};
}

}  // namespace mugzap::test
