// Containers under shared salts and the key cache that reads them: the
// format is the usual one (any reader opens them with the password), and one
// cache derives one key pair per salt pair, also from many threads at once.

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "crypto/container_format.h"
#include "crypto/cryptor_error.h"
#include "crypto/decryptor.h"
#include "crypto/encryptor.h"
#include "crypto/password_keys.h"
#include "tests/crypto/crypto_test_support.h"

namespace mugzap {
namespace {

using testing::bytesOf;
using testing::patternBytes;

const CWCryptorSettings& kSettings = kCWCryptorAES256Settings;

int codeOf(const Result<Bytes>& result) { return result.ok() ? 0 : result.error().code; }

Bytes saltsOf(const Bytes& container) { return Bytes(container.begin() + 2, container.begin() + 18); }
Bytes IVOf(const Bytes& container) { return Bytes(container.begin() + 18, container.begin() + 34); }

struct SharedSalts : ::testing::Test {
    const std::vector<Bytes> plains{{}, patternBytes(1), patternBytes(16), patternBytes(1000)};
    std::vector<Bytes> containers;

    void SetUp() override {
        CWPasswordKeys writer("bundle password");
        const CWSaltPair salts = CWSaltPair::random(kSettings).value();
        for (const Bytes& plain : plains)
            containers.push_back(CWEncryptor::encryptData(plain, kSettings, writer, salts).value());
        ASSERT_EQ(writer.saltPairCount(), 1u);
    }
};

TEST_F(SharedSalts, AreOrdinaryContainersEachWithItsOwnIV) {
    for (std::size_t i = 0; i < containers.size(); ++i) {
        EXPECT_EQ(containers[i][1], kCWOptionPasswordBased);
        EXPECT_EQ(saltsOf(containers[i]), saltsOf(containers[0]));
        if (i > 0) {
            EXPECT_NE(IVOf(containers[i]), IVOf(containers[0])) << i;
        }
        // Any reader of the format opens them with the password alone.
        EXPECT_EQ(CWDecryptor::decryptData(containers[i], "bundle password").value(), plains[i]);
    }
}

TEST_F(SharedSalts, ACacheDerivesOnePairForThemAndOneForEachOtherPair) {
    auto reader = std::make_shared<CWPasswordKeys>("bundle password");
    for (std::size_t i = 0; i < containers.size(); ++i)
        EXPECT_EQ(CWDecryptor::decryptData(containers[i], reader).value(), plains[i]);
    EXPECT_EQ(reader->saltPairCount(), 1u);
    // Containers with salts of their own, as every container had before, read through it too.
    for (const char* text : {"one", "two"}) {
        const Bytes own = CWEncryptor::encryptData(bytesOf(text), kSettings, "bundle password").value();
        EXPECT_EQ(CWDecryptor::decryptData(own, reader).value(), bytesOf(text));
    }
    EXPECT_EQ(reader->saltPairCount(), 3u);
}

TEST_F(SharedSalts, ManyThreadsShareOneDerivation) {
    auto reader = std::make_shared<CWPasswordKeys>("bundle password");
    std::vector<std::thread> threads;
    std::vector<int> good(8, 0);
    for (std::size_t t = 0; t < good.size(); ++t)
        threads.emplace_back([&, t] {
            const std::size_t i = t % containers.size();
            good[t] = CWDecryptor::decryptData(containers[i], reader).value() == plains[i];
        });
    for (auto& thread : threads) thread.join();
    for (int ok : good) EXPECT_TRUE(ok);
    EXPECT_EQ(reader->saltPairCount(), 1u);
}

TEST_F(SharedSalts, WrongPasswordsKeyContainersAndOddSaltsFail) {
    auto wrong = std::make_shared<CWPasswordKeys>("another password");
    EXPECT_EQ(codeOf(CWDecryptor::decryptData(containers[2], wrong)), kCWCryptorErrorHMACMismatch);
    // The keys are not handed to a container that says it has none to derive.
    const Bytes byKey =
        CWEncryptor::encryptData(bytesOf("by key"), kSettings, patternBytes(32), patternBytes(20)).value();
    EXPECT_EQ(codeOf(CWDecryptor::decryptData(byKey, std::make_shared<CWPasswordKeys>("bundle password"))),
              kCWCryptorErrorKeyKindMismatch);
    // Salts the header cannot hold are refused, not cut or padded.
    CWPasswordKeys writer("bundle password");
    CWSaltPair shortSalts{patternBytes(4), patternBytes(8)};
    EXPECT_FALSE(CWEncryptor::encryptData(bytesOf("x"), kSettings, writer, shortSalts).ok());
}

}  // namespace
}  // namespace mugzap
