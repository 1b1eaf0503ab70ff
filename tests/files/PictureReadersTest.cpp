// The reader table and the texts made from it and from the encoder table:
// the texts must stay exactly what the interface has always shown.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/HeifFixtures.h"
#include "support/PictureFixtures.h"
#include "support/StereoFixtures.h"
#include "files/FormatLists.h"
#include "files/PictureReaders.h"
#include "files/SaveResult.h"
#include "res/SaveResultText.h"

namespace {

using fixtures::Bytes;

// The expected texts are compared character for character. Each dialog filter holds its suffixes
// sorted and twice: once in the label and once as the semicolon-joined pattern list, ending in two
// bars.
TEST(FormatLists, TextsMadeFromTheTablesAreTheInterfacesOwn) {
  EXPECT_EQ(files::PictureDialogFilter(), "Images (*.bmp, *.gif, *.jpeg, *.jpg)|*.bmp;*.gif;*.jpeg;*.jpg||");
  // The stereo pair command names every suffix a reader takes.
  EXPECT_EQ(files::StereoPairDialogFilter(),
            "Images (*.bmp, *.gif, *.heic, *.heif, *.ico, *.jpeg, *.jpg, *.jps, *.mpo, *.png, *.tif, *.tiff, *.webp)|"
            "*.bmp;*.gif;*.heic;*.heif;*.ico;*.jpeg;*.jpg;*.jps;*.mpo;*.png;*.tif;*.tiff;*.webp||");
  // The save error text for a missing encoder is compared byte for byte with the resource string.
  EXPECT_STREQ(res::SaveErrorText(files::SaveError::kNoEncoder),
               "Surat saqlanmadi: bu kengaytmali faylni yozib bo'lmaydi. "
               "Nomni .jpg, .bmp, .gif, .png yoki .tif bilan tugating.");
  // Without a scope, the lists cover only the default readers, in table order rather than sorted.
  // The suffixes and the content names follow different orders.
  EXPECT_EQ(files::ListInWords(files::ReadableSuffixes(), " or "), ".bmp, .ico, .jpg, .jpeg or .gif");
  EXPECT_EQ(files::ListInWords(files::ReadableContentNames(), " or "), "JPEG, GIF, icon or bitmap");
  // kEveryReader adds the PNG, TIFF, WebP and HEIC readers. Two suffixes each come under TIFF and
  // under HEIC, so there are eleven suffixes but eight names.
  EXPECT_EQ(files::ListInWords(files::ReadableSuffixes(files::ReaderScope::kEveryReader), " or "),
            ".bmp, .ico, .jpg, .jpeg, .gif, .png, .tif, .tiff, .webp, .heic or .heif");
  EXPECT_EQ(files::ListInWords(files::ReadableContentNames(files::ReaderScope::kEveryReader), " or "),
            "JPEG, GIF, icon, bitmap, PNG, TIFF, WebP or HEIC");
  // Joined with a comma, the encoder list shows that the given word also goes between the last two
  // items.
  EXPECT_EQ(files::ListInWords(files::EncoderExtensions(), ", "),
            ".bmp, .dib, .rle, .jpg, .jpeg, .jpe, .jfif, .gif, .tif, .tiff, .png");
}

TEST(FormatLists, ListInWordsJoinsTheLastTwoByTheGivenWord) {
  const std::vector<std::string> none, one{"a"}, two{"a", "b"}, three{"a", "b", "c"};
  // An empty list gives an empty text, one item stands alone, and two are joined by the word
  // alone. From three items on, the earlier ones take a comma and a space. The word carries its
  // own spaces.
  EXPECT_EQ(files::ListInWords(none, " or "), "");
  EXPECT_EQ(files::ListInWords(one, " or "), "a");
  EXPECT_EQ(files::ListInWords(two, " or "), "a or b");
  EXPECT_EQ(files::ListInWords(three, " yoki "), "a, b yoki c");
}

// Each row's sniffer knows its own content and no other row's, so the
// content decides the decoder whatever order the rows are tried in today;
// only stereo content is JPEG content as well, and is found first.
TEST(PictureReaders, EachSnifferRecognisesItsOwnContentOnly) {
  const auto colour = [](int x, int y) { return static_cast<std::uint32_t>(x * 0x101010 + y * 0x20); };
  fixtures::GifFrame frame;
  frame.width = 2;
  frame.height = 2;
  frame.index = [](int x, int y) { return (x + y) % 2; };
  std::vector<std::uint32_t> ids;
  const struct {
    files::PictureKind kind;
    Bytes content;
  } samples[] = {
      {files::pkBitmap, fixtures::MakeBmp24(3, 2, colour)},
      {files::pkIcon, fixtures::MakeIcon({{fixtures::MakeIconBitmap32(16, 16, colour), 16, 16}})},
      {files::pkJpeg, fixtures::MakeJpeg(8, 8, colour)},
      {files::pkGif, fixtures::MakeGif(2, 2, {0x000000, 0xFFFFFF}, {frame})},
      {files::pkMpo, fixtures::MakeMpo({{fixtures::MakeJpeg(8, 8, colour), fixtures::kMpBaselinePrimary},
                                        {fixtures::MakeJpeg(8, 8, colour), fixtures::kMpDisparity}})},
      {files::pkJps, fixtures::WithJpsDescriptor(fixtures::MakeJpeg(16, 8, colour),
                                                 fixtures::JpsDescriptor(fixtures::kJpsStereo,
                                                                         fixtures::kJpsSideBySide, 0))},
      {files::pkPng, fixtures::MakePng(2, 2, [](int, int) { return 0xFF000000u; })},
      {files::pkTiff, fixtures::MakeTiff(2, 2, colour, fixtures::TiffOptions{8, false, false, 1, 0, 2, true})},
      {files::pkWebp, fixtures::MakeWebp(2, 2, [](int, int) { return 0xFF000000u; })},
      {files::pkHeif, fixtures::MakeHeif({{8, 8, [](int, int) { return 0xFF000000u; }}}, ids)},
  };
  const auto isStereo = [](files::PictureKind kind) { return kind == files::pkMpo || kind == files::pkJps; };
  // The sample table must hold exactly one entry per reader row, so adding a row fails here until
  // a sample is added for it.
  ASSERT_EQ(files::PictureReaders().size(), std::size(samples)) << "a new row needs its sample here";
  for (const files::PictureReader& reader : files::PictureReaders()) {
    for (const auto& sample : samples) {
      const files::ByteSpan bytes(sample.content.data(), sample.content.size());
      // A sniffer must accept only its own kind, with one exception: MPO and JPS files are JPEG
      // files too, so the JPEG sniffer accepts them.
      EXPECT_EQ(reader.looksLike(bytes),
                reader.kind == sample.kind || (reader.kind == files::pkJpeg && isStereo(sample.kind)))
          << reader.contentName << " sniffer on sample of kind " << sample.kind;
      if (reader.kind == sample.kind) {
        // With every reader in scope, the lookup must return this very row. For the stereo
        // samples, that means the stereo rows are tried before the JPEG row.
        EXPECT_EQ(files::ReaderForContent(bytes, files::ReaderScope::kEveryReader), &reader);
        // The default scope returns the row only when it serves open commands, and returns no
        // other row in its place.
        EXPECT_EQ(files::ReaderForContent(bytes), reader.forOpenCommands ? &reader : nullptr);
        EXPECT_NE(reader.decode(bytes), nullptr) << reader.contentName;
      }
    }
  }
  // An empty span matches no reader in either scope.
  EXPECT_EQ(files::ReaderForContent(files::ByteSpan()), nullptr);
  EXPECT_EQ(files::ReaderForContent(files::ByteSpan(), files::ReaderScope::kEveryReader), nullptr);
}

}  // namespace
