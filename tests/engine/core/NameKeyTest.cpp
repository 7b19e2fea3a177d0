/*
 * Pins how resource names become lookup keys. A name loses its folders, its extension is replaced
 * by the suffix of its category, and the result is hashed into a NameKey of three words, while the
 * extension itself is hashed into a separate type code. Files that differ in image format
 * therefore share a key and are told apart by type code. The expected numbers are fixed because
 * the same hashes are written into package files, where a changed hash would no longer match.
 */
#include "engine/core/NameKey.h"

#include <gtest/gtest.h>
#include <map>
#include <string>

namespace
{

using namespace engine;

// The third word is simple to follow by hand: it multiplies by 31 and adds the next byte, so "abc"
// gives (97 * 31 + 98) * 31 + 99 = 96354. An empty name leaves the starting values, 0, 1315423911
// and 0. "Button" and "button" differ, as the hashes do not fold case. GBK bytes from 0x80 up
// count as signed, so 0xB0 enters as -80.
TEST(NameKeyTest, KeysOfAsciiAndGbkNames)
{
    struct Case
    {
        std::string name;
        NameKey expected;
    };
    const Case cases[] = {
        {"abc", {822160044, 446371745, 96354}},
        {"", {0, 1315423911, 0}},
        {"Button.imge", {1622750454, 207449280, 4157852190u}},
        {"button.imge", {381119446, 1769676909, 2489983550u}},
        {"按钮.imge", {1125899920, 1524832878, 3402936108u}},
        {"麻将ChatBox", {2124553656, 936300031, 2505868126u}},
    };
    for (const Case& c : cases)
    {
        const NameKey key = MakeNameKey(c.name);
        EXPECT_EQ(key.rs, c.expected.rs) << c.name;
        EXPECT_EQ(key.js, c.expected.js) << c.name;
        EXPECT_EQ(key.bkdr, c.expected.bkdr) << c.name;
    }
    // Read unsigned, the GBK bytes would give other first words.
    EXPECT_NE(RSHash("按钮.imge"), 1976438416u);
    EXPECT_NE(JSHash("按钮.imge"), 1477954268u);
}

// A later word counts only when the earlier ones are equal. In the third check 0x80000000 would be
// negative, and so the smaller, if the words were compared as signed. Equal keys must not be less
// than each other, or std::map could not recognise a key it already holds.
TEST(NameKeyTest, OrderIsRsThenJsThenBkdrUnsigned)
{
    EXPECT_TRUE(NameKeyLess({1, 9, 9}, {2, 0, 0}));
    EXPECT_TRUE(NameKeyLess({1, 1, 9}, {1, 2, 0}));
    EXPECT_TRUE(NameKeyLess({1, 1, 1}, {1, 1, 0x80000000u}));
    EXPECT_FALSE(NameKeyLess({1, 1, 1}, {1, 1, 1}));
    std::map<NameKey, int> map{{{3, 0, 0}, 3}, {{1, 0, 0}, 1}};
    EXPECT_EQ(map.begin()->second, 1);
}

// The result tells whether the extension was in the table, not whether the name changed: 1 with
// the category suffix appended, 0 with the extension itself appended. So ".sound" gives 1 and
// ".imge" gives 0, though both come out as they went in. The suffixes are hashed as part of the
// name, so their spelling, as in ".vedio", has to stay exactly as it is.
TEST(NameKeyTest, EveryExtensionGetsItsCategorySuffix)
{
    struct Case
    {
        const char* pExt;
        const char* pSuffix;
    };
    const Case cases[] = {
        {".pps", ".imge"},   {".bmp", ".imge"},    {".png", ".imge"},   {".gif", ".imge"},
        {".jpg", ".imge"},   {".jpeg", ".imge"},   {".ico", ".imge"},   {".tga", ".imge"},
        {".tif", ".imge"},   {".mng", ".imge"},    {".pcx", ".imge"},   {".wbmp", ".imge"},
        {".wmf", ".imge"},   {".mp3", ".sound"},   {".wav", ".sound"},  {".mid", ".sound"},
        {".ogg", ".sound"},  {".sound", ".sound"}, {".txt", ".text"},   {".doc", ".text"},
        {".ini", ".ini"},    {".qvi", ".ini"},     {".avi", ".vedio"},  {".rm", ".vedio"},
        {".rmvb", ".vedio"}, {".mpeg", ".vedio"},  {".qvs", ".script"}, {".lua", ".script"},
        {".swf", ".flash"},  {".flv", ".flash"},   {".htm", ".http"},   {".html", ".http"},
        {".asp", ".http"},   {".aspx", ".http"},   {".jsp", ".http"},   {".php", ".http"},
        {".cgi", ".http"},
    };
    for (const Case& c : cases)
    {
        std::string name = "Name";
        EXPECT_EQ(NormaliseResourceName(name, c.pExt), 1) << c.pExt;
        EXPECT_EQ(name, std::string("Name") + c.pSuffix) << c.pExt;
    }
    for (const char* pOther : {".xyz", ".imge", ""})
    {
        std::string name = "notes";
        EXPECT_EQ(NormaliseResourceName(name, pOther), 0) << pOther;
        EXPECT_EQ(name, std::string("notes") + pOther);
    }
    // The extension is lower-cased before it is looked up or appended.
    std::string upper = "Photo";
    EXPECT_EQ(NormaliseResourceName(upper, ".JPG"), 1);
    EXPECT_EQ(upper, "Photo.imge");
    std::string unknown = "Notes";
    EXPECT_EQ(NormaliseResourceName(unknown, ".XYZ"), 0);
    EXPECT_EQ(unknown, "Notes.xyz");
}

// Folders are cut at either kind of slash, and the extension's case is ignored while the case of
// the name is kept: "Button.BMP" matches "Button.bmp", but "button.png" has another key than
// "Button.png".
TEST(NameKeyTest, FilesOfOneNameShareAKeyButNotATypeCode)
{
    const ResourceName png = MakeResourceName("skins\\Button.png");
    const ResourceName pps = MakeResourceName("Button.pps");
    const ResourceName bmp = MakeResourceName("x/Button.BMP");
    EXPECT_EQ(png.key, MakeNameKey("Button.imge"));
    EXPECT_EQ(pps.key, png.key);
    EXPECT_EQ(bmp.key, png.key);
    EXPECT_EQ(png.nTypeCode, 1882163431u);
    EXPECT_NE(pps.nTypeCode, png.nTypeCode);
    EXPECT_EQ(bmp.nTypeCode, MakeTypeCode(".bmp"));
    EXPECT_NE(MakeResourceName("button.png").key, png.key);
    EXPECT_EQ(MakeResourceName("photo.JPG").key, MakeNameKey("photo.imge"));
    EXPECT_EQ(MakeResourceName("notes.xyz").key, MakeNameKey("notes.xyz"));
    // A title given as second argument replaces the file's name, while the category still comes
    // from the file's extension.
    EXPECT_EQ(MakeResourceName("dir\\file.png", "Title").key, MakeNameKey("Title.imge"));
}

// This lookup goes from type code to category hash and knows fewer extensions than the name
// suffixes do. ".txt", ".doc" and ".ini" come back as their own type code, although a name ending
// in ".txt" is given the suffix ".text".
TEST(NameKeyTest, CategoryCoversThe32MediaExtensionsOnly)
{
    const u32 nImage = RSHash(".imge");
    for (const char* pExt : {".pps", ".png", ".jpg", ".jpeg", ".gif", ".bmp", ".mng", ".ico", ".tga", ".tif",
                             ".pcx", ".wbmp", ".wmf"})
        EXPECT_EQ(LookupCategoryHash(MakeTypeCode(pExt)), nImage) << pExt;
    for (const char* pExt : {".mp3", ".wav", ".ogg", ".mid"})
        EXPECT_EQ(LookupCategoryHash(MakeTypeCode(pExt)), RSHash(".sound")) << pExt;
    for (const char* pExt : {".lua", ".qvs"})
        EXPECT_EQ(LookupCategoryHash(MakeTypeCode(pExt)), RSHash(".script")) << pExt;
    for (const char* pExt : {".swf", ".flv"})
        EXPECT_EQ(LookupCategoryHash(MakeTypeCode(pExt)), RSHash(".flash")) << pExt;
    for (const char* pExt : {".avi", ".rm", ".rmvb", ".mpeg"})
        EXPECT_EQ(LookupCategoryHash(MakeTypeCode(pExt)), RSHash(".vedio")) << pExt;
    for (const char* pExt : {".htm", ".asp", ".html", ".aspx", ".jsp", ".php", ".cgi"})
        EXPECT_EQ(LookupCategoryHash(MakeTypeCode(pExt)), RSHash(".http")) << pExt;
    for (const char* pExt : {".txt", ".ini", ".sound", ".doc"})
        EXPECT_EQ(LookupCategoryHash(MakeTypeCode(pExt)), MakeTypeCode(pExt)) << pExt;
    EXPECT_EQ(MakeTypeCode(".PNG"), MakeTypeCode(".png"));
}

} // namespace
