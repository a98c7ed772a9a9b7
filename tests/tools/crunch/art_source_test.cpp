// The art sources' credits (title, author, group, date): read into code page
// 437 as the SAUCE records of the exports hold them, and refused by line when
// they are missing, too long, or not a day.
#include <gtest/gtest.h>

#include <string>

#include "tools/crunch/art_source.h"

namespace {

// A whole source with `credits` as its credit lines (line 2 on).
std::string source(const std::string& credits) {
  return "screen S\n" + credits + "size 10\nstart 7 0\nrows 1\npicture\n|ab|\n";
}
const std::string kCredits = "title T\nauthor A\ngroup G\ndate 19960322\n";

TEST(ArtSourceCredits, AreReadAsCodePage437) {
  crunch::ArtSource art;
  std::string error;
  ASSERT_TRUE(crunch::parse_art(source("title  Café #1 ░ \nauthor Kestrel\ngroup ZeL\n"
                                       "date 19960229\n"),
                                art, error))
      << error;
  EXPECT_EQ(art.title, "Caf\x82 #1 \xB0") << "trimmed; '#' is text here";
  EXPECT_EQ(art.author, "Kestrel");
  EXPECT_EQ(art.group, "ZeL");
  EXPECT_EQ(art.date, "19960229") << "1996 is a leap year";
}

TEST(ArtSourceCredits, AreRefusedByLine) {
  const struct {
    std::string credits, error;
  } cases[] = {
      {"author A\ngroup G\ndate 19960322\n", "no 'title TEXT' line"},
      {"title T\ngroup G\ndate 19960322\n", "no 'author NAME' line"},
      {"title T\nauthor A\ndate 19960322\n", "no 'group NAME' line"},
      {"title T\nauthor A\ngroup G\n", "no 'date CCYYMMDD' line"},
      {"title " + std::string(36, 'x') + "\n" + kCredits.substr(8),
       "line 2: bad title: 36 characters, more than the 35 that SAUCE holds"},
      {"title T\nauthor " + std::string(21, 'x') + "\ngroup G\ndate 19960322\n",
       "line 3: bad author: 21 characters, more than the 20 that SAUCE holds"},
      {"title T\nauthor A\ngroup Z\xE2\x98\x83\ndate 19960322\n",
       "line 4: bad group: a character that code page 437 does not have"},
      {"title \nauthor A\ngroup G\ndate 19960322\n", "line 2: bad title: no text"},
      {"title T\nauthor A\ngroup G\ndate 19970229\n",
       "line 5: bad date: expected 'date CCYYMMDD', a day that exists"},
      {"title T\nauthor A\ngroup G\ndate 1996-03-22\n",
       "line 5: bad date: expected 'date CCYYMMDD', a day that exists"},
  };
  for (const auto& c : cases) {
    crunch::ArtSource art;
    std::string error;
    EXPECT_FALSE(crunch::parse_art(source(c.credits), art, error)) << c.credits;
    EXPECT_EQ(error, c.error) << c.credits;
  }
}

}  // namespace
