// cwcrypt: encrypts and decrypts files in the version-2 container or in the
// OpenSSL command line's format. See kUsage in cwcrypt_options.h.

#include <fcntl.h>
#include <malloc.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>

#include "crypto/cryptor_error.h"
#include "crypto/decryptor.h"
#include "crypto/encryptor.h"
#include "crypto/openssl_decryptor.h"
#include "crypto/openssl_encryptor.h"
#include "crypto/tools/cryptor_pump.h"
#include "crypto/tools/cwcrypt_options.h"
#include "crypto/tools/output_file.h"

using namespace mugzap;
using namespace mugzap::cwcrypt;

namespace {

std::string_view text(const SecretBytes& bytes) { return {reinterpret_cast<const char*>(bytes.data()), bytes.size()}; }

std::shared_ptr<CWCryptor> makeCryptor(const Options& options) {
    CWCryptorSettings settings = kCWCryptorAES256Settings;
    bool encrypting = options.direction == Direction::encrypt;
    if (options.openssl) {
        if (options.password) {
            if (encrypting) return CWOpenSSLEncryptor::create(settings, text(*options.password), nullptr);
            return CWOpenSSLDecryptor::create(settings, text(*options.password), nullptr);
        }
        settings.keySettings.keySize = static_cast<std::uint32_t>(options.key.size());
        if (encrypting) return CWOpenSSLEncryptor::create(settings, view(options.key), view(options.IV), nullptr);
        return CWOpenSSLDecryptor::create(settings, view(options.key), view(options.IV), nullptr);
    }
    if (options.password) {
        if (encrypting) return CWEncryptor::create(settings, text(*options.password), nullptr);
        return CWDecryptor::create(text(*options.password), nullptr);
    }
    if (encrypting) return CWEncryptor::create(settings, view(options.key), view(options.HMACKey), nullptr);
    return CWDecryptor::create(view(options.key), view(options.HMACKey), nullptr);
}

// The error as a person at the terminal needs to read it.
std::string explain(const Error& error, const Options& options) {
    if (error.domain != kCWCryptManagerErrorDomain) return error.description;
    std::string credential = options.password ? "wrong password" : "wrong key";
    switch (error.code) {
        case kCWCryptorErrorHMACMismatch: return error.description + ": " + credential + ", or damaged data";
        case kCWCryptorErrorUnknownHeader:
            return error.description +
                   (options.openssl ? ": not a salted OpenSSL file (no \"Salted__\")" : ": not a version-2 container");
        case kCWCryptorErrorTruncatedData: return error.description + ": the input ends before the container does";
        case kCWCryptorErrorKeyKindMismatch:
            return options.password ? "this container was made with keys, not a password: use --key and --hmac-key"
                                    : "this container was made with a password, not keys: use --password";
        case static_cast<int>(CryptoStatus::decodeError): return credential + ", or damaged data (bad padding)";
        default: return error.description + " (code " + std::to_string(error.code) + ")";
    }
}

int fail(const std::string& message) {
    std::fprintf(stderr, "cwcrypt: %s\n", message.c_str());
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    // Pieces of a megabyte are allocated on one thread and freed on another all
    // the time. By default glibc gives such memory back to the kernel (munmap,
    // or trimming the heap) and the next piece faults it in again page by
    // page, which costs as much as the copy that fills it. Keep it instead:
    // the pieces in flight are bounded, and so is what is kept.
    mallopt(M_MMAP_THRESHOLD, 64 << 20);
    mallopt(M_TRIM_THRESHOLD, 64 << 20);
    // A reader that goes away is a write error like any other: exit status 1, not a signal.
    std::signal(SIGPIPE, SIG_IGN);
    auto parsed = parseCommandLine(std::span<char*>(argv + 1, static_cast<std::size_t>(argc > 0 ? argc - 1 : 0)));
    if (!parsed) {
        std::fprintf(stderr, "cwcrypt: %s\nTry 'cwcrypt --help'\n", parsed.error().description.c_str());
        return 1;
    }
    const Options& options = parsed.value();
    if (options.help) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    for (const std::string& warning : options.warnings) std::fprintf(stderr, "cwcrypt: warning: %s\n", warning.c_str());

    int inputFd = STDIN_FILENO;
    if (options.input) {
        inputFd = ::open(options.input->c_str(), O_RDONLY | O_CLOEXEC);
        if (inputFd < 0) return fail("cannot open " + *options.input + ": " + std::strerror(errno));
        struct stat info {};
        if (::fstat(inputFd, &info) == 0 && S_ISDIR(info.st_mode))
            return fail(*options.input + " is a folder, not a file");
    }
    Result<std::unique_ptr<OutputFile>> output =
        options.output ? OutputFile::forPath(*options.output, options.direction == Direction::decrypt)
        : options.direction == Direction::decrypt
            ? OutputFile::heldForStandardOutput()
            : Result<std::unique_ptr<OutputFile>>(OutputFile::streamingToStandardOutput());
    if (!output) return fail(output.error().description);

    auto cryptor = makeCryptor(options);
    if (auto error = pumpThroughCryptor(inputFd, cryptor, *output.value())) return fail(explain(*error, options));
    if (auto error = output.value()->commit()) return fail(error->description);
    return 0;
}
