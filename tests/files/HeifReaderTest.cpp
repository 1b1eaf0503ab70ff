// HEIF files: a plain one opens as a picture wherever PNG does, a phone's
// spatial photo (two pictures and a stereo-pair group) as a pair wherever a
// stereo file does, and a group that cannot be taken is refused with its
// one reason.
#include <gtest/gtest.h>

#include <cstring>

#include "support/HeifFixtures.h"
#include "support/TempFolder.h"
#include "draw/Bitmap.h"
#include "files/DeclaredSize.h"
#include "files/HeifDisparity.h"
#include "files/HeifImages.h"
#include "files/HeifStereoGroup.h"
#include "files/LoadPicture.h"
#include "files/StereoFile.h"
#include "res/StereoRefusalText.h"

namespace {

using fixtures::BoxSize;
using fixtures::Bytes;
using fixtures::HeifBox;
using fixtures::HeifPicture;
using fixtures::StereoGroupBox;
using files::HeifGroupRefusal;
using files::StereoStatus;

constexpr draw::COLORREF kWhite = 0xFFFFFF;

files::ByteSpan Span(const Bytes& b) { return files::ByteSpan(b.data(), b.size()); }

std::uint32_t Gradient(int x, int y) {
  return 0xFF000000u | static_cast<std::uint32_t>((x * 9 & 0xFF) << 16 | (y * 13 & 0xFF) << 8 | 0x40);
}
std::uint32_t Stripes(int x, int y) { return (x / 4 + y / 4) % 2 ? 0xFF2060C0u : 0xFFE0A020u; }

bool SamePixels(const draw::Bitmap* a, const draw::Bitmap* b) {
  return a != nullptr && b != nullptr && a->Width() == b->Width() && a->Height() == b->Height() &&
         std::memcmp(a->Pixels(), b->Pixels(), a->PixelCount() * 4) == 0;
}

const HeifPicture kLeft{32, 16, Gradient};
const HeifPicture kRight{32, 16, Stripes};

class HeifReaderTest : public ::testing::Test {
 protected:
  fixtures::TempFolder folder;
  std::size_t liveBefore = draw::LiveBitmapCount();
  void TearDown() override { EXPECT_EQ(draw::LiveBitmapCount(), liveBefore); }

  // The picture a file of one picture opens as, wherever PNG files open.
  files::LoadResult Open(const HeifPicture& picture, const std::string& name) {
    std::vector<std::uint32_t> ids;
    return files::LoadPicture(folder.Write(name, fixtures::MakeHeif({picture}, ids)), kWhite,
                              files::ReaderScope::kEveryReader);
  }
};

TEST_F(HeifReaderTest, SpatialPhotoWhoseLeftEyeIsTheSecondItemEqualsItsViewsOpenedAsAPair) {
  // The right eye is the first item and the primary picture: only the
  // group says which eye is which.
  for (const bool leftItemFirst : {false, true}) {
    const Bytes spatial = fixtures::MakeSpatialHeif(kLeft, kRight, leftItemFirst);
    EXPECT_TRUE(files::IsStereoFile(Span(spatial)));
    files::StereoLoad load = files::LoadStereoFile(folder.Write("spatial.heic", spatial), kWhite);
    ASSERT_EQ(load.status, StereoStatus::kPair) << leftItemFirst;
    const files::LoadResult left = Open(kLeft, "left.heic");
    const files::LoadResult right = Open(kRight, "right.heic");
    ASSERT_TRUE(left.ok() && right.ok());
    EXPECT_TRUE(SamePixels(load.pair.first.get(), left.picture.get())) << leftItemFirst;
    EXPECT_TRUE(SamePixels(load.pair.second.get(), right.picture.get())) << leftItemFirst;
    EXPECT_FALSE(SamePixels(load.pair.first.get(), load.pair.second.get()));
    const std::optional<files::StereoViewSizes> declared = files::DeclaredStereoViews(Span(spatial));
    ASSERT_TRUE(declared.has_value());
    EXPECT_EQ(declared->first.width, 32);
    EXPECT_EQ(declared->second.height, 16);
  }
}

TEST_F(HeifReaderTest, EachBrokenGroupIsRefusedForItsOneReason) {
  std::vector<std::uint32_t> ids;
  const Bytes plain = fixtures::MakeHeif({kRight, kLeft}, ids);
  const std::uint32_t l = ids[1], r = ids[0];
  // A stereo group box whose size field says more than the list holds.
  Bytes overlong = StereoGroupBox({l, r});
  overlong[3] += 4;
  // A count of two with one entity written.
  Bytes oneWritten = StereoGroupBox({l, r});
  oneWritten.resize(oneWritten.size() - 4);
  oneWritten[3] -= 4;
  Bytes underHeader = StereoGroupBox({l, r});
  underHeader[3] = 4;
  const Bytes otherGroup = HeifBox("altr", {0, 0, 0, 0, 0, 0, 0, 9, 0, 0, 0, 1, 0, 0, 0, 1});
  const auto grpl = [](std::initializer_list<Bytes> boxes, BoxSize size = BoxSize::k32Bit) {
    Bytes body;
    for (const Bytes& box : boxes) body.insert(body.end(), box.begin(), box.end());
    return HeifBox("grpl", body, size);
  };
  const struct {
    const char* what;
    Bytes grpl;
    files::HeifGroupVerdict verdict;
    HeifGroupRefusal refusal;
  } cases[] = {
      {"64-bit sizes", grpl({StereoGroupBox({l, r}, BoxSize::k64Bit)}, BoxSize::k64Bit),
       files::HeifGroupVerdict::kPair, HeifGroupRefusal::kNone},
      {"a size of 0, after another group", grpl({otherGroup, StereoGroupBox({l, r}, BoxSize::kToEnd)}),
       files::HeifGroupVerdict::kPair, HeifGroupRefusal::kNone},
      {"a group box longer than its list", grpl({overlong}), files::HeifGroupVerdict::kRefused,
       HeifGroupRefusal::kTruncated},
      {"a group box smaller than its header", grpl({underHeader}), files::HeifGroupVerdict::kRefused,
       HeifGroupRefusal::kTruncated},
      {"fewer entities than counted", grpl({oneWritten}), files::HeifGroupVerdict::kRefused,
       HeifGroupRefusal::kTruncated},
      {"one entity", grpl({StereoGroupBox({l})}), files::HeifGroupVerdict::kRefused,
       HeifGroupRefusal::kNotTwoEntities},
      {"three entities", grpl({StereoGroupBox({l, r, l})}), files::HeifGroupVerdict::kRefused,
       HeifGroupRefusal::kNotTwoEntities},
      {"one picture twice", grpl({StereoGroupBox({l, l})}), files::HeifGroupVerdict::kRefused,
       HeifGroupRefusal::kNotTwoEntities},
      {"an item that is no picture", grpl({StereoGroupBox({l, 999})}), files::HeifGroupVerdict::kPair,
       HeifGroupRefusal::kNotTopLevelImage},
  };
  for (const auto& c : cases) {
    const Bytes file = fixtures::WithGroupList(plain, c.grpl);
    const files::HeifStereoGroup group = files::ReadHeifStereoGroup(Span(file));
    EXPECT_EQ(group.verdict, c.verdict) << c.what;
    EXPECT_TRUE(files::IsStereoFile(Span(file))) << c.what;
    files::StereoLoad load = files::LoadStereoBytes(Span(file), "photo.heic", kWhite);
    if (c.refusal == HeifGroupRefusal::kNone) {
      EXPECT_EQ(load.status, StereoStatus::kPair) << c.what;
      EXPECT_EQ(group.leftId, l) << c.what;
      continue;
    }
    EXPECT_EQ(load.status, StereoStatus::kFailed) << c.what;
    EXPECT_EQ(load.refusal, files::StereoRefusal::kBadStereoGroup) << c.what;
    EXPECT_EQ(load.heifGroup, c.refusal) << c.what;
    EXPECT_EQ(load.pair.first, nullptr);
  }
  EXPECT_STREQ(res::StereoRefusalText(files::StereoRefusal::kBadStereoGroup),
               "Stereo juftlik ochilmadi: HEIC faylining stereo guruhi buzilgan.");
}

TEST_F(HeifReaderTest, PlainHeicIsOnePictureWhereverPngOpens) {
  std::vector<std::uint32_t> ids;
  const Bytes plain = fixtures::MakeHeif({kLeft, kRight}, ids, 1);
  const std::string path = folder.Write("photo.HEIC", plain);
  // The stereo loader passes it on as no stereo file; the picture is the
  // file's primary one.
  EXPECT_FALSE(files::IsStereoFile(Span(plain)));
  EXPECT_EQ(files::LoadStereoFile(path, kWhite).refusal, files::StereoRefusal::kNoStereoContent);
  const files::LoadResult opened = files::LoadPicture(path, kWhite, files::ReaderScope::kEveryReader);
  ASSERT_TRUE(opened.ok());
  EXPECT_TRUE(SamePixels(opened.picture.get(), Open(kRight, "right.heif").picture.get()));
  // The window's two open commands keep their own readers.
  EXPECT_EQ(files::LoadPicture(path, kWhite).error, files::LoadError::kNoReader);
}

TEST_F(HeifReaderTest, TheFilesOwnTurnIsAppliedOnceAndCheckedBeforeDecoding) {
  // Turned a quarter clockwise by the file's properties, with an Exif block
  // that says the same: libheif turns it, the Exif block does not again.
  HeifPicture turned{32, 16, Gradient, 6, 6};
  std::vector<std::uint32_t> ids;
  const Bytes file = fixtures::MakeHeif({turned}, ids);
  const std::optional<files::PictureSize> declared = files::DeclaredPictureSize(Span(file));
  ASSERT_TRUE(declared.has_value());
  EXPECT_EQ(declared->width, 16);
  EXPECT_EQ(declared->height, 32);
  const std::string path = folder.Write("turned.heic", file);
  const files::LoadResult opened = files::LoadPicture(path, kWhite, files::ReaderScope::kEveryReader);
  ASSERT_TRUE(opened.ok());
  EXPECT_EQ(opened.picture->Width(), 16);
  EXPECT_EQ(opened.picture->Height(), 32);
  // The picture's top-left corner came from its bottom-left one.
  const files::LoadResult upright = Open(kLeft, "upright.heic");
  EXPECT_EQ(opened.picture->Pixels()[0], upright.picture->Pixels()[15 * 32]);
  // Over the limit: refused by the declared size.
  const files::LoadResult large = files::LoadPicture(path, kWhite, files::ReaderScope::kEveryReader, 16 * 32 - 1);
  EXPECT_EQ(large.error, files::LoadError::kTooLarge);
  EXPECT_EQ(large.size.height, 32);
  const files::StereoLoad pair =
      files::LoadStereoFile(folder.Write("spatial.heic", fixtures::MakeSpatialHeif(kLeft, kRight)), kWhite, 32 * 16 - 1);
  EXPECT_EQ(pair.refusal, files::StereoRefusal::kViewTooLarge);
}

TEST_F(HeifReaderTest, TheColourProfileTheFileStoresIsHandedOnAsStored) {
  HeifPicture tagged = kLeft;
  tagged.icc = {'n', 'o', 't', ' ', 'a', ' ', 'r', 'e', 'a', 'l', ' ', 'p', 'r', 'o', 'f', 'i', 'l', 'e'};
  std::vector<std::uint32_t> ids;
  const Bytes file = fixtures::MakeHeif({kRight, tagged}, ids);
  const files::HeifImages images(Span(file));
  EXPECT_EQ(images.ColourProfile(ids[1]).icc, tagged.icc);
  EXPECT_TRUE(images.ColourProfile(ids[0]).icc.empty());
  EXPECT_TRUE(images.ColourProfile(999).icc.empty());
}

// The disparity adjustment the file stores for its pair: the group's own,
// else an eye's, in either association layout; none when it is not the
// pair's, cannot be read whole or is beyond a view's width.
TEST_F(HeifReaderTest, TheStoredDisparityAdjustmentIsThePairsOwn) {
  const auto u32 = [](Bytes& b, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) b.push_back(static_cast<std::uint8_t>(v >> shift));
  };
  const auto dadj = [&](std::int32_t value) {
    Bytes body;
    u32(body, 0);  // version and flags
    u32(body, static_cast<std::uint32_t>(value));
    return HeifBox("dadj", body);
  };
  struct Association {
    std::uint32_t id;
    std::uint32_t property;  // 1-based
  };
  // Version 0 and no flags: 16-bit ids and 7-bit indices; version 1 and
  // flag 1: 32-bit ids and 15-bit indices, the essential bit set.
  const auto ipma = [&](const std::vector<Association>& entries, bool wide, std::uint32_t claimed = 0) {
    Bytes body;
    u32(body, wide ? 0x01000001u : 0u);
    u32(body, claimed != 0 ? claimed : static_cast<std::uint32_t>(entries.size()));
    for (const Association& a : entries) {
      if (wide) {
        u32(body, a.id);
      } else {
        body.push_back(static_cast<std::uint8_t>(a.id >> 8));
        body.push_back(static_cast<std::uint8_t>(a.id));
      }
      body.push_back(1);
      if (wide) {
        body.push_back(static_cast<std::uint8_t>(0x80 | a.property >> 8));
        body.push_back(static_cast<std::uint8_t>(a.property));
      } else {
        body.push_back(static_cast<std::uint8_t>(0x80 | a.property));
      }
    }
    return HeifBox("ipma", body);
  };
  const auto cat = [](std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
  };
  // A file of boxes alone: the readers under test walk boxes, not pictures.
  constexpr std::uint32_t kGroup = 1000, kLeftId = 1, kRightId = 2;
  const Bytes other = HeifBox("free", Bytes(4, 0));
  const auto file = [&](const Bytes& properties, const Bytes& associations, bool grouped = true) {
    Bytes meta(4, 0);
    const Bytes iprp = HeifBox("iprp", cat({HeifBox("ipco", properties), associations}));
    meta = cat({meta, iprp, grouped ? HeifBox("grpl", StereoGroupBox({kLeftId, kRightId})) : Bytes{}});
    return HeifBox("meta", meta);
  };
  const Bytes two = cat({other, dadj(200), dadj(-350)});  // properties 2 and 3
  const struct {
    const char* what;
    Bytes file;
    std::optional<std::int32_t> adjustment;
  } cases[] = {
      {"the group's", file(two, ipma({{kGroup, 2}}, false)), 200},
      {"the left eye's, wide layout", file(two, ipma({{kLeftId, 3}}, true)), -350},
      {"the group's before an eye's", file(two, ipma({{kLeftId, 3}, {kGroup, 2}}, false)), 200},
      {"another item's", file(two, ipma({{7, 2}}, false)), std::nullopt},
      {"no association", file(two, ipma({{kGroup, 1}}, false)), std::nullopt},
      {"more entries counted than written", file(two, ipma({{kGroup, 2}}, false, 5)), std::nullopt},
      {"beyond a view's width", file(cat({dadj(20000)}), ipma({{kGroup, 1}}, false)), std::nullopt},
      {"no stereo-pair group", file(two, ipma({{kGroup, 2}}, false), false), std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(files::HeifDisparityAdjustment(Span(c.file)), c.adjustment) << c.what;
  }
}

}  // namespace
