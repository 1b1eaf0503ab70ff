#pragma once

// The words of the window's own notices that no file or aligner result
// carries: one place for the interface's texts.
namespace res {

// The caption every notice of the composer shows.
inline constexpr char kNoticeCaption[] = "Tavrin";

// "Eksport stereo juftlik..." on a pair whose views share no pixel.
inline constexpr char kNoSharedPartText[] =
    "Stereo juftlik saqlanmadi: rasmlar bir-birining ustiga tushmaydi, ikkala ko'z ko'radigan qism yo'q.";

// "Oxirgi juftliklar": an entry whose file is gone leaves the list; the
// path follows on the next line.
inline constexpr char kRecentPairsCaption[] = "Oxirgi juftliklar";
inline constexpr char kRecentFileGoneText[] = "Fayl topilmadi, u ro'yxatdan olib tashlandi:\n";

}  // namespace res
