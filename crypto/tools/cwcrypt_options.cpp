/*
 * Turns cwcrypt's command line into Options. parseCommandLine walks the arguments once: it takes
 * option values inline after "=" or from the next argument, treats the first bare word as the
 * direction, and collects up to two file names. checkCombination then checks which credentials go
 * together and what sizes they must have. Passwords and hex keys are stored as SecretBytes, and
 * the argv text they came from is wiped in place. The first failing case comes back as a usage
 * error.
 */
#include "crypto/tools/cwcrypt_options.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string_view>

namespace mugzap::cwcrypt {

namespace {

Error usageError(const std::string& message) { return Error{kUsageErrorDomain, 1, message}; }

std::optional<SecretBytes> parseHex(std::string_view text) {
    auto digit = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    // An empty string or an odd count of digits is rejected before decoding, which keeps text[i +
    // 1] in range. For example, "0aFf" gives 0x0a and 0xff, and "0g" fails on the g.
    if (text.empty() || text.size() % 2 != 0) return std::nullopt;
    SecretBytes bytes;
    for (std::size_t i = 0; i < text.size(); i += 2) {
        int high = digit(text[i]);
        int low = digit(text[i + 1]);
        if (high < 0 || low < 0) return std::nullopt;
        bytes.push_back(static_cast<std::uint8_t>(high * 16 + low));
    }
    return bytes;
}

// The first line of the file, without its line end, as `openssl -pass file:` reads it.
// Read without a stream, whose buffer would keep a copy of the password in the heap.
Result<SecretBytes> readPasswordFile(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return usageError("cannot read the password file " + path + ": " + std::strerror(errno));
    SecretBytes password;
    SecretBytes buffer(4096);
    bool lineEnded = false;
    int err = 0;
    // Reads until a newline or the end of the file. Bytes after the first newline in a buffer are
    // never stored, and a "\r" before the newline stays in the password.
    while (!lineEnded) {
        const ssize_t n = ::read(fd, buffer.data(), buffer.size());
        if (n < 0 && errno == EINTR) continue;
        // A read error ends the loop like end of file does; it is reported only after close, so
        // the descriptor is closed on every path past the open.
        if (n < 0) err = errno;
        if (n <= 0) break;
        const auto end = buffer.begin() + n;
        const auto newline = std::find(buffer.begin(), end, '\n');
        password.insert(password.end(), buffer.begin(), newline);
        lineEnded = newline != end;
    }
    ::close(fd);
    if (err != 0) return usageError("cannot read the password file " + path + ": " + std::strerror(err));
    // An empty file, or one whose first line is empty, yields an empty password, which
    // checkCombination rejects.
    return password;
}

std::optional<Error> checkCombination(const Options& options, bool haveKey, bool haveHMACKey, bool haveIV) {
    // The password (from either flag) and the key are the two sources; giving both or neither
    // fails.
    int sources = (options.password ? 1 : 0) + (haveKey ? 1 : 0);
    if (sources != 1) return usageError("give one of --password, --password-file or --key");
    // Anyone can make a container with no password: it protects nothing.
    if (options.password && options.password->empty()) return usageError("the password is empty");
    // Without --key, any --hmac-key or --iv is rejected, so the key checks below run only when a
    // key was given.
    if (!haveKey && (haveHMACKey || haveIV)) return usageError("--hmac-key and --iv go with --key");
    if (!haveKey) return std::nullopt;
    // The OpenSSL key form takes an AES key of 16, 24 or 32 bytes, a 16-byte IV and no HMAC key.
    // The container form takes a 32-byte key and an HMAC key with no size check beyond parseHex's
    // non-empty rule.
    if (options.openssl) {
        if (haveHMACKey) return usageError("the OpenSSL format has no HMAC: use --key with --iv");
        if (!haveIV) return usageError("--key with --openssl needs --iv");
        if (options.key.size() != 16 && options.key.size() != 24 && options.key.size() != 32)
            return usageError("--key must be 16, 24 or 32 bytes (32, 48 or 64 hexadecimal digits)");
        if (options.IV.size() != 16) return usageError("--iv must be 16 bytes (32 hexadecimal digits)");
    } else {
        if (haveIV) return usageError("--iv goes with --openssl; the container makes its own IV");
        if (!haveHMACKey) return usageError("--key needs --hmac-key");
        if (options.key.size() != 32) return usageError("--key must be 32 bytes (64 hexadecimal digits)");
    }
    return std::nullopt;
}

}  // namespace

Result<Options> parseCommandLine(std::span<char*> arguments) {
    Options options;
    std::vector<std::string> files;
    bool haveDirection = false;
    bool haveKey = false;
    bool haveHMACKey = false;
    bool haveIV = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        std::string_view argument = arguments[i];
        // Help returns at once, so later arguments, even bad ones, are never checked and no
        // direction is needed.
        if (argument == "-h" || argument == "--help") {
            options.help = true;
            return options;
        }
        // Only tokens longer than two characters count as long options. A bare "--" falls through
        // and is rejected below as an unknown option, while a lone "-" is kept as a file name.
        if (argument.size() > 2 && argument.substr(0, 2) == "--") {
            const std::size_t equals = argument.find('=');
            std::string name(argument.substr(0, equals));
            // value points into argv itself, not into a copy, so the wipe calls below overwrite
            // the original argument text.
            char* value = equals == std::string_view::npos ? nullptr : arguments[i] + equals + 1;
            if (name == "--openssl") {
                if (value != nullptr) return usageError("--openssl takes no value");
                options.openssl = true;
                continue;
            }
            if (value == nullptr) {
                if (i + 1 >= arguments.size()) return usageError(name + " needs a value");
                // The next argument is taken as the value even if it starts with "-"; for example,
                // "--key --iv" uses "--iv" as the key text.
                value = arguments[++i];
            }
            std::string_view text = value;
            if (name == "--password" || name == "--password-file") {
                if (options.password) return usageError("give the password once");
                if (name == "--password") {
                    options.password = secretBytes(text);
                    // secretBytes has already taken the bytes, so wiping value clears only the
                    // text left in argv.
                    wipe(value, text.size());
                    options.warnings.emplace_back(
                        "--password can be seen by other users while cwcrypt runs; --password-file is safer");
                } else {
                    auto password = readPasswordFile(std::string(text));
                    if (!password) return password.error();
                    options.password = std::move(password).value();
                }
            } else if (name == "--key" || name == "--hmac-key" || name == "--iv") {
                auto bytes = parseHex(text);
                if (!bytes) return usageError(name + " must be an even number of hexadecimal digits");
                // The wipe comes before the duplicate check, so a repeated key option is still
                // cleared from argv before its error returns.
                wipe(value, text.size());
                // seen is bound to this option's flag; the same three-way choice below picks the
                // field that receives the bytes.
                bool& seen = name == "--key" ? haveKey : name == "--hmac-key" ? haveHMACKey : haveIV;
                if (seen) return usageError("give " + name + " once");
                seen = true;
                (name == "--key"        ? options.key
                 : name == "--hmac-key" ? options.HMACKey
                                        : options.IV) = std::move(*bytes);
            } else {
                return usageError("unknown option " + name);
            }
            continue;
        }
        // The first bare word must be the direction; later bare words are file names.
        if (!haveDirection) {
            if (argument == "encrypt") options.direction = Direction::encrypt;
            else if (argument == "decrypt") options.direction = Direction::decrypt;
            else return usageError("the first argument must be encrypt or decrypt, not " + std::string(argument));
            haveDirection = true;
            continue;
        }
        // Single-dash words other than "-" are unknown options, so "-" alone can stand for
        // standard input or output.
        if (argument.size() > 1 && argument[0] == '-') return usageError("unknown option " + std::string(argument));
        files.emplace_back(argument);
    }
    if (!haveDirection) return usageError("say encrypt or decrypt");
    if (files.size() > 2) return usageError("too many file names");
    // "-" leaves input or output unset. For example, "decrypt - out.bin" reads standard input and
    // writes out.bin.
    if (!files.empty() && files[0] != "-") options.input = files[0];
    if (files.size() == 2 && files[1] != "-") options.output = files[1];
    if (auto error = checkCombination(options, haveKey, haveHMACKey, haveIV)) return *error;
    // This warning is added only after the combination checks pass, so a rejected command line
    // never shows it.
    if (options.openssl && options.password)
        options.warnings.emplace_back(
            "the OpenSSL format derives its key from the password with one round of MD5, which is quick to guess; "
            "the default container uses PBKDF2");
    return options;
}

}  // namespace mugzap::cwcrypt
