/*
 * Checks the skin table and what was generated from it against each other: names are unique by
 * key, each package loads as many entries as the table has rows for it, and each picture decodes
 * to the size, frames and delay its row states. Further tests look at the pixels of templates,
 * emotes and the advert, and at the emote index and the skin ini. The pixel tests find a row and
 * decode it through the shared GeneratedSkins, while the package test loads each package into a
 * module of its own.
 */
#include "tools/skingen/SkinGenerator.h"

#include "engine/core/NameKey.h"
#include "engine/core/ResourceModule.h"
#include "host/Files.h"
#include "host/GbkText.h"
#include "host/Profile.h"
#include "host/media/ImageDecoder.h"
#include "tests/tools/skingen/GeneratedSkins.h"
#include "tools/skingen/SkinTable.h"

#include <gtest/gtest.h>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace
{

using namespace skingen;

// Row names are GBK, while test messages are written in UTF-8.
std::string Utf8(const SkinRow& row)
{
    return host::GbkToUtf8(row.name);
}

// The kinds that must decode as images. A kind that falls to the default is passed over by the
// decoding test, so a new picture kind has to be listed here to be checked.
bool IsPicture(const SkinRow& row)
{
    switch (row.kind)
    {
    case SkinKind::Picture:
    case SkinKind::Button:
    case SkinKind::Animation:
    case SkinKind::DigitStrip:
    case SkinKind::Tiles:
        return true;
    default:
        return false;
    }
}

// Frames lie one after another at four bytes a pixel: in a 10 by 5 picture a frame takes 200 bytes
// and frame 2 starts at byte 400. The span views the image's own buffer, so the image must outlive
// it, and nFrame must be below the frame count.
std::span<const u8> FrameBytes(const engine::ImageRecord& image, u32 nFrame)
{
    const std::size_t nSize = static_cast<std::size_t>(image.width) * image.height * 4;
    return {image.pixels.get() + nFrame * nSize, nSize};
}

// Frames that mean different things and must not look alike.
u32 DistinctFramesOf(const SkinRow& row)
{
    switch (row.layout)
    {
    case FrameLayout::ButtonStates:
    case FrameLayout::ThumbStates:
    case FrameLayout::CheckStates:
    case FrameLayout::Digits:
    case FrameLayout::Directions:
    case FrameLayout::DieFaces:
    case FrameLayout::TileFaces:
        return row.nFrames;
    case FrameLayout::LargeCard:
        // A count rather than an index, hence the one added: frames 0 to TILE_JOKER_FRAME must
        // differ, and later ones may repeat.
        return TILE_JOKER_FRAME + 1;
    default:
        // Zero keeps the comparing loop from running, so frames of the other layouts may look
        // alike.
        return 0;
    }
}

TEST(SkinTableTest, EveryNameHasOneRowAndOnePackage)
{
    std::map<engine::NameKey, std::string> seen;
    for (const SkinRow& row : GetSkinTable())
    {
        // Rows are compared by lookup key rather than by name, which also catches two different
        // names that meet in one key. When the key is taken, emplace leaves the first row in
        // place, and the message names both.
        const auto [it, bNew] = seen.emplace(GeneratedSkins::GetKey(row), Utf8(row));
        EXPECT_TRUE(bNew) << Utf8(row) << " has the key of " << it->second;
        EXPECT_FALSE(row.note.empty()) << Utf8(row);
    }
}

// The patterned names the screens build: every screen class of each tile picture, every die,
// every character in its three sizes and every voice.
TEST(SkinTableTest, PatternsAreExpanded)
{
    std::vector<std::string> names;
    for (const char* pClass : {"800", "1024", "1366", "1600"})
    {
        for (const char* pSuffix :
             {"_largecard", "_tancard", "_middle0", "_middle1", "_middle2", "_middle3", "_side0", "_side1",
              "_side2", "_deal02", "_deal13", "_back02", "_back13", "_caishen"})
            names.push_back(std::string(pClass) + pSuffix);
    }
    for (int d = 1; d <= 6; ++d)
    {
        names.push_back("dice" + std::to_string(d) + "_00");
        names.push_back("dice" + std::to_string(d) + "_01");
    }
    for (int nId = 0; nId < SKIN_CHARACTER_COUNT; ++nId)
    {
        for (int nType = 1; nType <= 3; ++nType)
            names.push_back("Character" + std::to_string(nId) + "Type" + std::to_string(nType));
    }
    for (const char* pPrefix : {"male_", "female_", "male0_", "male1_", "female0_", "female1_"})
    {
        for (const char* pVoice : {"1", "9", "11", "19", "21", "29", "peng0", "gang2", "hu1", "hua1", ""})
            names.push_back(std::string(pPrefix) + pVoice);
    }
    for (const char* pVoice : {"male0_changge", "female1_tiaowu", "male1_zimo", "female0_gangkai"})
        names.push_back(pVoice);
    for (const std::string& name : names)
        EXPECT_NE(GeneratedSkins::FindRow(name), nullptr) << name;
}

TEST(SkinGeneratorTest, EachPackageHoldsExactlyItsRows)
{
    std::map<SkinPackage, u32> expected;
    // A package without rows reads as 0 below, so it is expected to load nothing.
    for (const SkinRow& row : GetSkinTable())
        ++expected[row.package];
    for (int i = 0; i < SKIN_PACKAGE_COUNT; ++i)
    {
        const SkinPackage package = static_cast<SkinPackage>(i);
        // A fresh module for each package, so an entry from another package cannot stand in for a
        // missing one.
        engine::ResourceModule alone;
        // The count and the loop below work together: an entry too many shows in the count, and a
        // row that is absent shows in HasResource even when a stray entry keeps the count right.
        EXPECT_EQ(alone.LoadPackage(GeneratedSkins::GetPath(GetPackagePath(package))), expected[package])
            << host::GbkToUtf8(GetPackagePath(package));
        for (const SkinRow& row : GetSkinTable())
        {
            if (row.package == package)
            {
                EXPECT_TRUE(alone.HasResource(GeneratedSkins::GetKey(row))) << Utf8(row);
            }
        }
    }
}

TEST(SkinGeneratorTest, EveryPictureDecodesWithItsSizeAndFrames)
{
    GeneratedSkins& skins = GeneratedSkins::Get();
    for (const SkinRow& row : GetSkinTable())
    {
        if (!IsPicture(row))
            continue;
        const engine::ImageRecord image = skins.Decode(row);
        // Stops the test here, as the frame comparison below reads through this pointer.
        ASSERT_TRUE(image.pixels) << Utf8(row);
        EXPECT_EQ(image.width, row.nWidth) << Utf8(row);
        EXPECT_EQ(image.height, row.nHeight) << Utf8(row);
        EXPECT_EQ(image.frameCount, row.nFrames) << Utf8(row);
        EXPECT_TRUE(image.HasAlpha()) << Utf8(row);
        if (row.kind == SkinKind::Animation)
        {
            ASSERT_TRUE(image.delays) << Utf8(row);
            EXPECT_EQ(image.delays[0], row.nDelayMs) << Utf8(row);
        }
        // Holds a copy of each frame seen so far. An emplace that inserts nothing means the frame
        // equals an earlier one, and the message gives the number of the later frame of the pair.
        std::set<std::vector<u8>> looks;
        for (u32 f = 0; f < DistinctFramesOf(row); ++f)
        {
            const std::span<const u8> bytes = FrameBytes(image, f);
            EXPECT_TRUE(looks.emplace(bytes.begin(), bytes.end()).second) << Utf8(row) << " frame " << f;
        }
    }
}

// The box cuts a template into nine parts by its transparent middle, and fills its client area
// with the template's second frame.
TEST(SkinGeneratorTest, TemplatesHaveATransparentMiddleAndAnOpaqueClient)
{
    GeneratedSkins& skins = GeneratedSkins::Get();
    for (const SkinRow& row : GetSkinTable())
    {
        if (row.layout != FrameLayout::Template)
            continue;
        const engine::ImageRecord image = skins.Decode(row);
        ASSERT_TRUE(image.pixels) << Utf8(row);
        // Alpha is the fourth byte of a pixel, and frame f starts f * height rows down. In a 30 by
        // 20 picture, pixel (15, 10) of frame 1 is in row 30, so it is pixel 915 and its alpha is
        // byte 3663.
        const auto alpha = [&](u32 f, int x, int y)
        { return image.pixels[((f * image.height + y) * image.width + x) * 4 + 3]; };
        const int mx = image.width / 2;
        EXPECT_EQ(alpha(0, mx, 0), 255) << Utf8(row);
        EXPECT_EQ(alpha(0, mx, image.height - 1), 255) << Utf8(row);
        EXPECT_EQ(alpha(0, 0, image.height / 2), 255) << Utf8(row);
        EXPECT_EQ(alpha(0, mx, image.height / 2), 0) << Utf8(row);
        EXPECT_EQ(alpha(1, mx, image.height / 2), 255) << Utf8(row);
    }
}

// The index is one text of "name=number" items parted by '|', numbered from 1 without gaps. Each
// name must have two pictures, one under the prefix qvf and one under qvfs, both with stored
// bytes.
TEST(SkinGeneratorTest, EmoteIndexNamesPicturesThatExist)
{
    GeneratedSkins& skins = GeneratedSkins::Get();
    const SkinRow* pIndex = GeneratedSkins::FindRow("表情索引");
    ASSERT_NE(pIndex, nullptr);
    const std::span<const u8> bytes = skins.GetBytes(*pIndex);
    std::stringstream text(std::string(bytes.begin(), bytes.end()));
    std::string item;
    int nExpected = 1;
    while (std::getline(text, item, '|'))
    {
        const std::size_t nEquals = item.find('=');
        ASSERT_NE(nEquals, std::string::npos) << item;
        EXPECT_EQ(std::stoi(item.substr(nEquals + 1)), nExpected++);
        const std::string name = item.substr(0, nEquals);
        // The size counts bytes, and a Chinese character takes two of them in GBK.
        EXPECT_EQ(name.size(), 4u) << "an emote code is two characters";
        for (const std::string& picture : {"qvf" + name, "qvfs" + name})
        {
            const SkinRow* pRow = GeneratedSkins::FindRow(picture);
            ASSERT_NE(pRow, nullptr) << host::GbkToUtf8(picture);
            EXPECT_FALSE(skins.GetBytes(*pRow).empty()) << host::GbkToUtf8(picture);
        }
    }
    // The counter stands one past the last number read, so one less is the number of items; this
    // catches an index that ends early.
    EXPECT_EQ(nExpected - 1, static_cast<int>(GetEmoteNames().size()));
}

TEST(SkinGeneratorTest, SkinIniGivesColoursAndTheWaitWindowBitmap)
{
    const std::string ini = GeneratedSkins::GetPath(SKIN_INI_PATH);
    for (const char* pKey : {"AdvHeader", "AdvText", "AdvBk", "AdvGrid", "PlayerViewHeader", "PlayerViewText",
                             "TitleText", "WaitBarfg", "WaitBarbg"})
    {
        std::istringstream colour(host::GetProfileString("CommColors", pKey, "", ini));
        // Starting at -1 makes an incomplete entry fail: from "12 34" the third read finds
        // nothing, and b stays below 0.
        int r = -1, g = -1, b = -1;
        colour >> r >> g >> b;
        EXPECT_TRUE(r >= 0 && r <= 255 && g >= 0 && g <= 255 && b >= 0 && b <= 255) << pKey;
    }
    // The ini gives the bitmap's name relative to the skins folder, so the folder is put before it
    // when the file is read.
    const std::string bitmap = host::GetProfileString("BitmapResource", "CommDlgBK", "", ini);
    std::vector<u8> bytes;
    ASSERT_TRUE(host::ReadWholeFile(GeneratedSkins::GetPath("skins/" + bitmap), bytes)) << bitmap;
    host::DecodedImage decoded;
    std::string error;
    EXPECT_EQ(host::DecodeImage(bytes, host::ImageFormat::Bmp, decoded, error), host::DecodeStatus::Ok)
        << error;
    EXPECT_GT(decoded.width, 0u);
}

} // namespace

namespace
{

// The lowest row of the face's dark ink in a column of the lower half of a face picture; -1 when
// the column has none there.
i32 LowestInk(const engine::ImageRecord& image, i32 x)
{
    // Rows count downwards from the top, so the scan starts at the last row and the first dark
    // pixel it meets is the lowest. It stops short of the middle row, which keeps ink in the upper
    // half out of the result. Only the first frame is read.
    for (i32 y = image.height - 1; y > image.height / 2; --y)
    {
        const u8* p = image.pixels.get() + (static_cast<std::size_t>(y) * image.width + x) * 4;
        // The alpha test comes with the colour limits because a transparent pixel may hold zeros
        // in its colour bytes and would otherwise pass for dark ink.
        const bool bDark = p[3] > 128 && p[0] < 0x40 && p[1] < 0x50 && p[2] < 0x70;
        if (bDark)
            return y;
    }
    return -1;
}

} // namespace

// Each emote named for a face shows that face: a smile's mouth bends up (its middle lowest), a
// frown's bends down (its ends lowest).
TEST(SkinGeneratorTest, EmotesShowTheFacesTheyAreNamedFor)
{
    enum class Bend
    {
        Up,
        Down
    };
    struct Case
    {
        // The emote's name in GBK, without the prefix of either picture.
        std::string name;
        Bend bend;
    };
    const Case cases[] = {
        {"微笑", Bend::Up},   {"大笑", Bend::Up},   {"胜利", Bend::Up},   {"害羞", Bend::Up},
        {"发怒", Bend::Down}, {"抱歉", Bend::Down}, {"流泪", Bend::Down}, {"没钱", Bend::Down},
    };
    GeneratedSkins& skins = GeneratedSkins::Get();
    for (const Case& c : cases)
    {
        for (const std::string& picture : {"qvf" + c.name, "qvfs" + c.name})
        {
            // Adds the picture's name to each failure in this pass, so the checks below need not
            // repeat it.
            SCOPED_TRACE(host::GbkToUtf8(picture));
            const SkinRow* pRow = GeneratedSkins::FindRow(picture);
            ASSERT_NE(pRow, nullptr);
            const engine::ImageRecord image = skins.Decode(*pRow);
            ASSERT_GT(image.width, 0);
            const i32 nMiddle = LowestInk(image, image.width / 2);
            // A column an eighth of the width left of the middle stands for the mouth's ends: in a
            // picture 48 wide, columns 24 and 18 are compared.
            const i32 nEnd = LowestInk(image, image.width / 2 - image.width / 8);
            // Both columns must have ink before they are compared. With -1 for the end, any middle
            // that was found would pass as a smile.
            ASSERT_GE(nMiddle, 0);
            ASSERT_GE(nEnd, 0);
            // A larger row is lower in the picture: a middle at row 34 with an end at row 30 is a
            // smile, and the reverse is a frown.
            if (c.bend == Bend::Up)
                EXPECT_GT(nMiddle, nEnd) << "a mouth bent up";
            else
                EXPECT_LT(nMiddle, nEnd) << "a mouth bent down";
        }
    }
}

// Boxes that name their buttons by pictures get pictures to press: the server's closing notice
// and the exit and hand-view requests. Without one a button has no size, and only Enter or the
// countdown answers the box.
TEST(SkinTableTest, BoxesThatNameTheirButtonsFindThem)
{
    for (const char* pszName : {"查看成绩", "退出", "同意", "拒绝"})
    {
        const SkinRow* pRow = GeneratedSkins::FindRow(pszName);
        ASSERT_NE(pRow, nullptr) << host::GbkToUtf8(pszName);
        // The row's width is what gives the button its size, so finding the name alone is not
        // enough.
        EXPECT_GT(pRow->nWidth, 0);
    }
}

// The stage draws the game's name beside its icon; the title strip's pictures carry no name of
// their own, so the name is on the strip once.
TEST(SkinTableTest, TheTitleStripCarriesNoName)
{
    for (const char* pszName : {"Frame_Top", "FramePatternLeft", "FramePatternMiddle", "FramePatternRight"})
    {
        const SkinRow* pRow = GeneratedSkins::FindRow(pszName);
        ASSERT_NE(pRow, nullptr) << pszName;
        EXPECT_TRUE(pRow->text.empty()) << pszName;
    }
}

// Where no browser can be shown the advert bar shows the game's own advert: a picture of many
// colours (tiles, the felt, the name), not a board with a word on it.
TEST(SkinGeneratorTest, TheAdvertPlaceholderIsAnAdvertOfTheGame)
{
    GeneratedSkins& skins = GeneratedSkins::Get();
    const SkinRow* pRow = GeneratedSkins::FindRow("AdvertPlaceholder");
    ASSERT_NE(pRow, nullptr);
    EXPECT_EQ(pRow->art, Art::Advert);
    const engine::ImageRecord image = skins.Decode(*pRow);
    ASSERT_EQ(image.width, 250);
    // Each channel keeps its top three bits, packed into nine, so slight shading does not count as
    // a new colour. A pixel with the bytes 200, 100 and 50 gives 6, 3 and 1, which pack to 6 + 24
    // + 64 = 94.
    std::set<u32> colours;
    i32 nTileWhite = 0;
    for (i32 i = 0; i < image.width * image.height; ++i)
    {
        const u8* p = image.pixels.get() + static_cast<std::size_t>(i) * 4;
        // Colours to the nearest 32 of each channel.
        colours.insert((p[0] >> 5) | (p[1] >> 5) << 3 | (p[2] >> 5) << 6);
        if (p[0] > 0xC0 && p[1] > 0xD0 && p[2] > 0xE0)
            ++nTileWhite;
    }
    EXPECT_GT(colours.size(), 40u);
    // More than one pixel in twenty must be near white: a 250 by 60 picture would need over 750 of
    // them.
    EXPECT_GT(nTileWhite, image.width * image.height / 20) << "the tiles' faces";
}
