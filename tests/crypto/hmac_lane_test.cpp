// The HMAC lane: whatever the mix of handed-over buffers (hashed on the
// lane's thread), small borrowed bytes (hashed at once, or copied behind the
// buffers still waiting) and more buffers than it lets wait, the MAC is that
// of the bytes in order. Containers streamed in large pieces round trip.

#include <gtest/gtest.h>

#include "crypto/cryptor_error.h"
#include "crypto/decryptor.h"
#include "crypto/encryptor.h"
#include "crypto/hmac_lane.h"
#include "tests/crypto/crypto_test_support.h"
#include "tests/crypto/cryptor_test_support.h"

namespace mugzap {
namespace {

using testing::bytesOf;
using testing::patternBytes;
using testing::runCryptor;

// Hands bytes over inside a larger buffer, the way the cryptors do.
void handOver(CWHMACLane& lane, ByteView bytes) {
    Bytes owner(bytes.begin(), bytes.end());
    owner.resize(owner.size() + 100, 0xee);  // room past the bytes that must not be hashed
    ByteView inside = ByteView(owner).first(bytes.size());
    lane.update(std::move(owner), inside);
}

TEST(HMACLaneTest, MixedHandOversGiveTheMACOfTheBytesInOrder) {
    Bytes key = bytesOf("lane key");
    Bytes all = patternBytes(3'000'000);
    CWHMACLane lane(HmacContext::create(DigestAlgorithm::sha256, key).value(), "test.hmac",
                    CWHMACLane::Recycling::drop);
    std::size_t at = 0;
    for (std::size_t size :
         {5, 100, 200'000, 7, 300'000, 300'000, 300'000, 300'000, 300'000, 33, 50'000, 10, 1'000'000}) {
        ByteView part = ByteView(all).subspan(at, size);
        // Borrowed: the small ones, and one too large to be hashed at once.
        if (size < 1000 || size == 50'000) lane.update(part);
        else handOver(lane, part);
        at += size;
    }
    handOver(lane, ByteView(all).subspan(at));
    auto mac = lane.finish();
    ASSERT_TRUE(mac.ok());
    EXPECT_EQ(mac.value(), hmac(DigestAlgorithm::sha256, key, all).value());
}

TEST(HMACLaneTest, KeepsHashedBuffersForReuseOnlyWhenAsked) {
    for (auto recycling : {CWHMACLane::Recycling::keep, CWHMACLane::Recycling::drop}) {
        CWHMACLane lane(HmacContext::create(DigestAlgorithm::sha256, bytesOf("k")).value(), "test.hmac", recycling);
        handOver(lane, patternBytes(100'000));
        handOver(lane, patternBytes(10));
        ASSERT_TRUE(lane.finish().ok());
        Bytes first = lane.takeSpare();
        Bytes second = lane.takeSpare();
        if (recycling == CWHMACLane::Recycling::keep) {
            // Sizes kept, so that the cipher does not fill them with zeros again.
            EXPECT_EQ(first.size() + second.size(), 100'110u + 100u);
        } else {
            EXPECT_TRUE(first.empty() && second.empty());
        }
        EXPECT_TRUE(lane.takeSpare().empty());
    }
}

TEST(HMACLaneTest, ContainersStreamedInLargePiecesRoundTrip) {
    Bytes key = patternBytes(32);
    Bytes HMACKey = bytesOf("the HMAC key");
    Bytes plain = patternBytes(3'000'017);
    // More pieces than the lane lets wait, and piece sizes that cut blocks and the HMAC.
    auto encryption = runCryptor(CWEncryptor::create(kCWCryptorAES256Settings, key, HMACKey, nullptr), plain, 262'144);
    ASSERT_FALSE(encryption.error);
    ByteView container(encryption.output);
    EXPECT_EQ(hmac(DigestAlgorithm::sha256, HMACKey, container.first(container.size() - 32)).value(),
              Bytes(container.last(32).begin(), container.last(32).end()));
    for (std::size_t piece : {300'001, 65'536 + 20}) {
        auto decryption = runCryptor(CWDecryptor::create(key, HMACKey, nullptr), container, piece);
        ASSERT_FALSE(decryption.error) << piece;
        EXPECT_EQ(decryption.output, plain) << piece;
    }
    Bytes damaged = encryption.output;
    damaged[damaged.size() / 2] ^= 1;
    auto decryption = runCryptor(CWDecryptor::create(key, HMACKey, nullptr), damaged, 300'001);
    ASSERT_TRUE(decryption.error.has_value());
    EXPECT_EQ(decryption.error->code, kCWCryptorErrorHMACMismatch);
}

}  // namespace
}  // namespace mugzap
