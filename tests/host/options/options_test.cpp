// The command line: what is accepted, what each option becomes, and that
// every bad option is named in the message (the key script's words:
// key_script_test.cpp).
#include "platform/host/options/options.h"

#include <gtest/gtest.h>

#include <span>
#include <sstream>
#include <string>
#include <vector>

#include "platform/host/formats/quoted.h"
#include "platform/keys.h"

namespace pc::host {
namespace {

// The names --host= takes, as the launcher hands them over from its table.
constexpr std::string_view kHosts[] = {"window", "terminal", "headless"};

// Hands the list over as it stands, so args[0] is already an option and no program name comes
// first. The vector holds bare pointers: a std::string whose c_str() goes in must outlive the
// call.
bool parse(std::vector<const char*> args, LaunchOptions& out, std::string& error,
           std::span<const std::string_view> hosts = kHosts) {
  return parse_options(static_cast<int>(args.size()), args.data(), hosts, out, error);
}

// Whatever the input, a message quotes a few dozen characters of it: the
// start and the end around an ellipsis, never cutting a character in two,
// with control characters named.
TEST(Quoted, LongInputIsShortenedAroundAnEllipsis) {
  const std::string long_word(100000, 'k');
  const std::string long_name = std::string(5000, 'd') + "/end.png";
  // The adjacent literals in the last row are split on purpose. A hex escape takes in as many hex
  // digits as follow, so "\x9B2J" would swallow the 2 and "\x8Bb" the b.
  const struct {
    std::string text;
    // Counts the text between the quote marks, ellipsis included. With 17, three go to the dots
    // and 14 are shared as 7 + 7, giving "ddddddd...end.png"; 29 + 3 + 28 make 60, the start
    // taking the odd one. With 5 the result is five characters though seven bytes, as each é takes
    // two.
    std::size_t limit;
    std::string quote;
  } cases[] = {
      {"entr", kQuoteLimit, "'entr'"},
      {std::string(kQuoteLimit, 'a'), kQuoteLimit, "'" + std::string(kQuoteLimit, 'a') + "'"},
      {long_word, kQuoteLimit, "'" + std::string(29, 'k') + "..." + std::string(28, 'k') + "'"},
      {long_name, 17, "'ddddddd...end.png'"},
      {"\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9", 5, "'\u00e9...\u00e9'"},  // é: two bytes
      {"\x1b[2J", kQuoteLimit, "'\\x1b[2J'"},
      {"a\x7f\xff", kQuoteLimit, "'a\\x7f\\xff'"},
      // Characters that show nothing, or act as controls, are named.
      {"\xEF\xBB\xBF+46000", kQuoteLimit, "'\\uFEFF+46000'"},
      {"a\xC2\x9B"
       "2J\xE2\x80\x8B"
       "b\xE2\x80\xAE",
       kQuoteLimit, "'a\\u009B2J\\u200Bb\\u202E'"},
  };
  for (const auto& c : cases) EXPECT_EQ(quoted(c.text, c.limit), c.quote) << c.quote;

  // Every message that quotes input is as short: key words, values, file names.
  const std::string word = "--keys=enter " + long_word;
  const std::string value = "--speed=" + long_word;
  const std::string option = "--" + long_word;
  const std::string file = "--shot=end:" + long_word + ".jpg";
  // Four ways to fail, each quoting a different piece: a key word, an option's value, the whole
  // argument, and a file name with a bad ending.
  for (const std::string& arg : {word, value, option, file}) {
    LaunchOptions o;
    std::string error;
    EXPECT_FALSE(parse({arg.c_str()}, o, error));
    // The bound leaves room for the message's own words around a quote of some 60 characters, but
    // none for the 100000 of the input.
    EXPECT_LT(error.size(), 400u) << error;
    // Letters on both sides of the dots prove that the end was kept too. For the file name the
    // tail closes with ".jpg", which still leaves k's right after the ellipsis.
    EXPECT_NE(error.find("kkk...kkk"), std::string::npos) << error;
  }
}

TEST(Options, EveryOptionIsRead) {
  LaunchOptions o;
  std::string error;
  // Asserted, not expected, because the checks below read fields that mean something only after a
  // successful parse.
  ASSERT_TRUE(
      parse({"--host=headless", "--keys=+5 a", "--keys=enter", "--shot=0:a.png", "--shot=end:b.txt",
             "--shot=1500:c.cells", "--audio=s.wav", "--trace=t.json", "--speed=2.5",
             "--fullscreen", "--colors=256", "--picture=chafa", "--record=r.webm",
             "--record-size=960x720", "--record-fps=30", "--help", "--version"},
            o, error))
      << error;
  EXPECT_EQ(o.host, "headless");
  // "+5 a" adds one entry although it has two words, so the two scripts make two keys. The size is
  // asserted first because keys[1] is read next.
  ASSERT_EQ(o.keys.size(), 2u);  // --keys given twice: both scripts, in order
  // 13 is carriage return, the character of enter; finding it at index 1 shows that the second
  // script was appended after the first.
  EXPECT_EQ(o.keys[1].key.ch, 13);
  ASSERT_EQ(o.shots.size(), 3u);
  EXPECT_EQ(o.shots[0].at_us, 0u);
  // "end" leaves the moment empty, which must stay distinct from the moment 0 of the shot before
  // it.
  EXPECT_FALSE(o.shots[1].at_us);
  EXPECT_EQ(o.shots[1].file, "b.txt");
  // WHEN is in milliseconds and is stored in microseconds: 1500 * 1000 = 1500000.
  EXPECT_EQ(o.shots[2].at_us, 1500000u);
  EXPECT_EQ(o.audio_file, "s.wav");
  EXPECT_EQ(o.trace_file, "t.json");
  EXPECT_DOUBLE_EQ(o.speed, 2.5);
  EXPECT_TRUE(o.fullscreen);
  EXPECT_EQ(o.colours, TerminalColours::k256);
  EXPECT_EQ(o.picture, TerminalPicture::kChafa);
  EXPECT_EQ(o.record_file, "r.webm");
  // The inner parentheses keep the comma in the braces from splitting the macro's arguments.
  EXPECT_EQ(o.record_size, (RecordSize{960, 720}));
  EXPECT_EQ(o.record_fps, 30);
  EXPECT_TRUE(o.help);
  // --version comes after --help on the line, so this also shows that --help does not stop the
  // reading.
  EXPECT_TRUE(o.version);

  // A fresh object parsed from an empty list shows the defaults. Size and frame rate stay empty,
  // so a caller can tell "not given" from a value.
  LaunchOptions d;
  ASSERT_TRUE(parse({}, d, error));
  EXPECT_EQ(d.host, "");
  EXPECT_DOUBLE_EQ(d.speed, 1.0);
  EXPECT_EQ(d.colours, TerminalColours::kAuto);
  EXPECT_FALSE(d.record_size);
  EXPECT_FALSE(d.record_fps);
}

TEST(Options, BadOptionsAreNamed) {
  const struct {
    const char* arg;
    // A part of the message, not the whole. Where a bad value exists the quote marks belong to the
    // match, so '2x' must be quoted complete; where the value is missing, the option's name is
    // looked for instead.
    const char* named;
  } cases[] = {
      {"--hots=window", "'--hots=window'"},
      {"--host=x11", "'x11'"},
      {"--host", "--host"},
      {"--keys=enter entr", "'entr'"},
      {"--keys", "--keys"},
      {"--keys=@no-such-keys.txt", "no-such-keys.txt"},
      // A number after the @ is a moment, not a file, however bad.
      {"--keys=@4294967296 enter", "bad moment '@4294967296' in the key script: at most"},
      {"--keys=@-5 enter", "bad moment '@-5'"},
      {"--keys=@1e9 enter", "bad moment '@1e9'"},
      {"--keys=@5.1234 enter", "bad moment '@5.1234'"},
      {"--keys=@4294967296", "bad moment '@4294967296'"},
      {"--shot=a.png", "'a.png'"},
      {"--shot=-5:a.png", "'-5'"},
      {"--shot=1.5:a.png", "'1.5'"},
      {"--shot=soon:a.png", "'soon'"},
      {"--shot=99999999999:a.png", "'99999999999'"},
      {"--shot=end:a.jpg", "'a.jpg'"},
      {"--shot=end:", "''"},
      {"--speed=0", "'0'"},
      {"--speed=-1", "'-1'"},
      {"--speed=fast", "'fast'"},
      {"--speed=2x", "'2x'"},
      {"--speed=inf", "'inf'"},
      {"--speed=nan", "'nan'"},
      {"--speed=1e-12", "'1e-12'"},  // out of 0.01 to 1000
      {"--speed=0.0099", "'0.0099'"},
      {"--speed=1000.5", "'1000.5'"},
      {"--speed=1e9", "'1e9'"},
      {"--speed=", "--speed"},
      {"--colors=mono", "'mono'"},
      {"--picture=ascii", "'ascii'"},
      {"--fullscreen=yes", "'--fullscreen=yes'"},
      {"--audio=", "--audio"},
      {"--audio=a.mp3", "'a.mp3'"},
      {"--audio=wav", "'wav'"},
      {"--record=run.avi", "'run.avi'"},
      {"--record=", "--record"},
      {"--record-size=641x480", "'641x480'"},  // odd: no 4:2:0 video
      {"--record-size=640x481", "'640x481'"},
      {"--record-size=32x24", "'32x24'"},
      {"--record-size=7680x5760", "'7680x5760'"},
      {"--record-size=640", "'640'"},
      {"--record-size=640x", "'640x'"},
      {"--record-size=-640x480", "'-640x480'"},
      {"--record-fps=0", "'0'"},
      {"--record-fps=241", "'241'"},
      {"--record-fps=29.97", "'29.97'"},
      {"-x", "'-x'"},
      {"newsletter", "'newsletter'"},
  };
  // New options and a new error string for each row, so a message left from one case cannot
  // satisfy the next.
  for (const auto& c : cases) {
    LaunchOptions o;
    std::string error;
    EXPECT_FALSE(parse({c.arg}, o, error)) << c.arg;
    EXPECT_NE(error.find(c.named), std::string::npos) << c.arg << " -> " << error;
  }
}

TEST(Options, TheSpeedRangesFromAHundredthToAThousandfold) {
  // The first element spells out std::pair because the list's type is deduced from it; the bare
  // braces after it give nothing to deduce from. Both ends of the range are accepted themselves,
  // and 1e3 shows that an exponent is allowed as long as the value is in range.
  for (const auto& [arg, speed] : {std::pair{"--speed=0.01", 0.01},
                                   {"--speed=1000", 1000.0},
                                   {"--speed=1e3", 1000.0},
                                   {"--speed=.5", 0.5}}) {
    LaunchOptions o;
    std::string error;
    EXPECT_TRUE(parse({arg}, o, error)) << arg << ": " << error;
    EXPECT_DOUBLE_EQ(o.speed, speed) << arg;
  }
}

// Messages built from the host names and the output table, word for word.
TEST(Options, HostAndOutputMessagesNameTheirFormsAndEndings) {
  const struct {
    const char* arg;
    const char* error;
  } cases[] = {
      {"--host=x11", "unknown host 'x11' (--host=window|terminal|headless)"},
      {"--host=", "option --host needs a value: --host=window|terminal|headless"},
      {"--shot", "option --shot needs a value: --shot=WHEN:FILE"},
      {"--shot=end:a.jpg",
       "bad --shot file 'a.jpg': the name must end in .png, .txt, .cells, "
       ".bin or .xb"},
      {"--audio=", "option --audio needs a value: --audio=FILE.wav"},
      {"--audio=a.mp3", "bad --audio file 'a.mp3': the name must end in .wav"},
      {"--trace", "option --trace needs a value: --trace=FILE"},
      {"--record=run.avi", "bad --record file 'run.avi': the name must end in .gif, .mp4 or .webm"},
  };
  // Compared as a whole, so a changed word, a changed order of endings or extra text fails here,
  // where a search for a part would pass.
  for (const auto& c : cases) {
    LaunchOptions o;
    std::string error;
    EXPECT_FALSE(parse({c.arg}, o, error)) << c.arg;
    EXPECT_EQ(error, c.error) << c.arg;
  }
  // The names are the caller's: another table, other names.
  constexpr std::string_view kOthers[] = {"web", "headless"};
  LaunchOptions o;
  std::string error;
  EXPECT_TRUE(parse({"--host=web"}, o, error, kOthers)) << error;
  // "window" is accepted with the default table, so its refusal here shows that the names come
  // from the argument and are not built in.
  EXPECT_FALSE(parse({"--host=window"}, o, error, kOthers));
  EXPECT_EQ(error, "unknown host 'window' (--host=web|headless)");
}

TEST(Options, UsageNamesTheProgramAndEveryOption) {
  const std::string text = usage_text("wave", kHosts);
  // rfind with position 0 can match only at the very start, which makes this a test for a prefix.
  EXPECT_EQ(text.rfind("Usage: wave [OPTIONS]", 0), 0u);
  for (const char* option :
       {"--host=window|terminal|headless   where", "--keys=", "--shot=", "--audio=", "--trace=",
        "--record=", "--record-size=", "--record-fps=", "--speed=", "--fullscreen",
        "--colors=", "--picture=", "--help", "--version", "ctrl-break", "--keys=@FILE"})
    EXPECT_NE(text.find(option), std::string::npos) << option;
  // The temporary vector lives until the end of the full expression, long enough for the call that
  // views it.
  EXPECT_NE(usage_text("wave", std::vector<std::string_view>{"web", "headless"})
                .find("  --host=web|headless   where to show it"),
            std::string::npos);
}

// The choices of --colors and --picture are written once, in the order of
// their enums: each word sets its own value, and a wrong word's message
// lists them all.
TEST(Options, EachChoiceSetsItsOwnValue) {
  // Each row states both fields: the one its option does not concern must keep kAuto, so a word
  // stored in the wrong field is noticed.
  const struct {
    const char* arg;
    TerminalColours colours;
    TerminalPicture picture;
  } cases[] = {
      {"--colors=auto", TerminalColours::kAuto, TerminalPicture::kAuto},
      {"--colors=24bit", TerminalColours::kTrue, TerminalPicture::kAuto},
      {"--colors=256", TerminalColours::k256, TerminalPicture::kAuto},
      {"--colors=16", TerminalColours::k16, TerminalPicture::kAuto},
      {"--picture=blocks", TerminalColours::kAuto, TerminalPicture::kBlocks},
      {"--picture=chafa", TerminalColours::kAuto, TerminalPicture::kChafa},
      {"--picture=sixel", TerminalColours::kAuto, TerminalPicture::kSixel},
      {"--picture=kitty", TerminalColours::kAuto, TerminalPicture::kKitty},
  };
  for (const auto& c : cases) {
    LaunchOptions o;
    std::string error;
    ASSERT_TRUE(parse({c.arg}, o, error)) << c.arg << ": " << error;
    EXPECT_EQ(o.colours, c.colours) << c.arg;
    EXPECT_EQ(o.picture, c.picture) << c.arg;
  }
  LaunchOptions o;
  std::string error;
  // The three failures share one error string, and each exact comparison shows that a new message
  // replaces the last one and is not appended to it.
  EXPECT_FALSE(parse({"--colors=mono"}, o, error));
  EXPECT_EQ(error, "unknown colour depth 'mono' (--colors=auto|24bit|256|16)");
  EXPECT_FALSE(parse({"--picture=ascii"}, o, error));
  EXPECT_EQ(error, "unknown picture style 'ascii' (--picture=auto|blocks|chafa|sixel|kitty)");
  EXPECT_FALSE(parse({"--keys"}, o, error));
  EXPECT_EQ(error, "option --keys needs a value: --keys=SCRIPT or --keys=@FILE");
}

// --help is made from the option table: every row's form opens a line, and
// the paragraphs fit 79 columns however long the host names are.
TEST(Options, UsageListsEveryRowOfTheTable) {
  constexpr std::string_view kLongNames[] = {"a-host-with-a-very-long-name", "headless"};
  // The arrays have three and two elements and so differ in type; naming the span type gives the
  // list a common one.
  for (const std::span<const std::string_view> hosts :
       {std::span<const std::string_view>(kHosts), std::span<const std::string_view>(kLongNames)}) {
    const std::string text = usage_text("wave", hosts);
    for (const OptionRow& row : option_table(hosts)) {
      // Rebuilds the text after the "=": the row's value, or its choices joined with "|", as in
      // window|terminal|headless. It stays empty for a row with neither, and then no "=" is
      // written.
      std::string form(row.value);
      for (std::string_view word : row.choices)
        form += (form.empty() ? "" : "|") + std::string(word);
      // The newline in front ties the match to the start of a line, so a mention of the option
      // inside a paragraph does not count.
      const std::string lead = "\n  " + std::string(row.name) + (form.empty() ? "" : "=" + form);
      EXPECT_NE(text.find(lead + "   "), std::string::npos) << lead;
    }
    // The width is checked up to this heading. Were the heading absent, find would give npos and
    // substr the whole text, so the check would widen and not vanish.
    const std::string options = text.substr(0, text.find("\nOutput files"));
    std::istringstream lines(options);
    for (std::string line; std::getline(lines, line);) EXPECT_LE(line.size(), 79u) << line;
  }
}

TEST(Options, UsageHasTheProgramsParagraphAndItsStatusesInOrderWithTheLaunchers) {
  // The caller's own codes, one at each end of the list, so the merged order below shows that they
  // are sorted in among the launcher's and not put before or after them.
  constexpr ExitStatus kOwn[] = {
      {0, "ended"},
      {255,
       "broken off by Ctrl-Break, which a program may see at any key it reads or any "
       "character it writes"},
  };
  const std::string text = usage_text("wave", kHosts, "Scrolls the credits.\n", kOwn);
  // The paragraph is passed with its own newline and stands between two blank lines.
  EXPECT_EQ(text.rfind("Usage: wave [OPTIONS]\n\nScrolls the credits.\n\nOptions:\n", 0), 0u);
  const std::size_t list = text.find("Exit status:\n");
  // Must hold before substr below, which throws when given npos.
  ASSERT_NE(list, std::string::npos);
  std::vector<std::string> codes;
  std::istringstream lines(text.substr(list));
  for (std::string line; std::getline(lines, line);) {
    EXPECT_LE(line.size(), 68u) << line;
    // An entry has exactly two spaces before its code, while a wrapped line has seven, so its
    // third character is a space. The size is tested before line[2] is read. For "  130  the" the
    // next space is at 5, and 5 - 2 = 3 characters give "130".
    if (line.starts_with("  ") && line.size() > 2 && line[2] != ' ')
      codes.push_back(line.substr(2, line.find(' ', 2) - 2));
  }
  EXPECT_EQ(codes,
            (std::vector<std::string>{"0", "2", "3", "4", "5", "70", "129", "130", "143", "255"}));
  // The meaning in a column of its own, wrapped at a word.
  EXPECT_NE(text.find("  0    ended\n  2    a bad option"), std::string::npos) << text;
  // The first line is 67 wide; " it" would make it 70, beyond the 68 allowed, so the break falls
  // before that word. The next line starts at column 7: two spaces, three for the code, two more.
  EXPECT_NE(text.find("  255  broken off by Ctrl-Break, which a program may see at any key\n"
                      "       it reads or any character it writes\n"),
            std::string::npos)
      << text;
  // This first line is exactly 68 wide, which shows that the limit itself may be filled.
  EXPECT_NE(text.find("  130  the window was closed (or destroyed, or its display lost), or\n"
                      "       the run ended by SIGINT, before the program ended\n"),
            std::string::npos)
      << text;
}

}  // namespace
}  // namespace pc::host
