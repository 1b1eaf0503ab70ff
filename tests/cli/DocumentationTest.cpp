// The user's documents against the program's own tables: the manual pages,
// the README and the help page name every option --help lists, every key of
// the key table and every menu command, and nothing the program lacks. A
// failure says what is missing where.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "app/KeyCommands.h"
#include "cli/CliOptions.h"
#include "compose/AnaglyphMode.h"
#include "files/StereoExport.h"
#include "files/StereoSplit.h"
#include "res/Templates.h"
#include "res/WindowTexts.h"

namespace {

using Names = std::set<std::string>;

std::string ReadSource(const std::string& path) {
  std::ifstream in(std::string(TAVRIN_SOURCE_DIR) + "/" + path, std::ios::binary);
  EXPECT_TRUE(in) << "cannot read " << path;
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The part of the text from the first line starting with `from` up to the
// next line starting with `until` (an empty line for ""), or the end.
std::string Section(const std::string& text, std::string_view from, std::string_view until) {
  std::string section;
  bool inside = false;
  for (const std::string& line : Lines(text)) {
    if (inside && (until.empty() ? line.empty() : line.starts_with(until))) break;
    if (!inside && line.starts_with(from)) inside = true;
    if (inside) section += line + '\n';
  }
  EXPECT_FALSE(section.empty()) << "no section " << from;
  return section;
}

std::vector<std::string> Matches(const std::string& text, const std::regex& pattern, int group = 1) {
  std::vector<std::string> found;
  for (std::sregex_iterator m(text.begin(), text.end(), pattern), end; m != end; ++m) found.push_back((*m)[group]);
  return found;
}

std::string Replaced(const std::string& text, std::string_view what, std::string_view with) {
  std::string result;
  std::size_t from = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, from)) {
    result.append(text, from, at - from).append(with);
    from = at + what.size();
  }
  return result.append(text, from);
}

// The tag lines of a manual page's section (the line after each .TP),
// with roff's escapes and fonts taken off.
std::vector<std::string> ManTags(const std::string& section) {
  std::vector<std::string> tags;
  const std::vector<std::string> lines = Lines(section);
  for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
    if (lines[i] != ".TP") continue;
    std::string tag = Replaced(lines[i + 1], "\\-", "-");
    tag = std::regex_replace(tag, std::regex(R"(^\.(B|BI|BR|I|IR|RB)\s+)"), "");
    tags.push_back(Replaced(tag, "\"", ""));
  }
  return tags;
}

// Each table row's first cell ("| a \| b | c |" gives "a \| b").
std::vector<std::string> FirstCells(const std::string& table) {
  std::vector<std::string> cells;
  for (const std::string& line : Lines(table)) {
    if (!line.starts_with("| ") || line.starts_with("|---")) continue;
    std::size_t end = 1;
    while ((end = line.find('|', end)) != std::string::npos && line[end - 1] == '\\') ++end;
    cells.push_back(line.substr(2, end == std::string::npos ? std::string::npos : end - 3));
  }
  return cells;
}

// What one side names and the other does not, as one line a name.
void ExpectSame(const Names& documented, const Names& program, const std::string& where, const std::string& what,
                bool bothWays = true) {
  for (const std::string& name : program) {
    if (!documented.contains(name)) ADD_FAILURE() << where << " lacks " << what << " " << name;
  }
  if (!bothWays) return;
  for (const std::string& name : documented) {
    if (!program.contains(name)) ADD_FAILURE() << where << " names " << what << " " << name << ", which the program lacks";
  }
}

const std::regex kOption(R"((?:^|[\s"`(|>,])(--?[a-z][a-z0-9-]*))");

// Every option the help lists, in its option lines ("  --shift X,Y ...").
Names HelpOptions() {
  Names options;
  for (const std::string& line : Lines(cli::UsageText())) {
    if (!line.starts_with("  -")) continue;
    const std::string names = line.substr(0, line.find("  ", 2));
    for (const std::string& option : Matches(names, kOption)) options.insert(option);
  }
  return options;
}

TEST(Documentation, EveryOptionTheHelpListsIsDocumentedAndTaken) {
  const Names help = HelpOptions();
  ASSERT_TRUE(help.contains("--shift") && help.contains("--help") && help.contains("-h"));
  for (const std::string& option : help) {
    const std::string error = cli::ParseArguments({option}).error;
    EXPECT_FALSE(error.starts_with("unknown option")) << "--help lists " << option << ", which the parser refuses";
  }

  Names man;
  const std::string manPage = ReadSource("packaging/man/tavrin-cli.1");
  for (const std::string& tag : ManTags(Section(manPage, ".SH OPTIONS", ".SH "))) {
    for (const std::string& option : Matches(tag, kOption)) man.insert(option);
  }
  ExpectSame(man, help, "packaging/man/tavrin-cli.1 (OPTIONS)", "the option");

  Names readme;
  const std::string table = Section(ReadSource("README.md"), "| option | what it does |", "");
  for (const std::string& cell : FirstCells(table)) {
    for (const std::string& quoted : Matches(cell, std::regex("`([^`]*)`"))) {
      for (const std::string& option : Matches(quoted.substr(0, quoted.find(' ')), kOption)) readme.insert(option);
    }
  }
  ExpectSame(readme, help, "README.md (the option table of tavrin-cli)", "the option");

  // The guide names a few options and sends the reader to --help for all.
  Names guide;
  const std::string page = Section(ReadSource("res/help/tavrin-help.html"), "<h2 id=\"buyruq\">", "<h2>");
  for (const std::string& option : Matches(page, std::regex("<code>(--?[a-z][a-z0-9-]*)"))) guide.insert(option);
  for (const std::string& option : guide) {
    EXPECT_TRUE(help.contains(option)) << "res/help/tavrin-help.html names the option " << option
                                       << ", which --help does not list";
  }
}

// The values typed into the help's option lines are the ones the parser
// takes from the program's tables.
TEST(Documentation, TheHelpNamesEveryValueItsOptionsTake) {
  std::vector<std::string> values;
  for (const compose::AnaglyphModeNames& mode : compose::AllAnaglyphModes()) {
    values.emplace_back(mode.word);
    values.emplace_back(mode.uzbekWord);
  }
  for (const files::StereoSplitName& split : files::kStereoSplitNames) values.emplace_back(split.name);
  for (const files::StereoExportKind& kind : files::StereoExportKinds()) values.emplace_back(kind.name);
  const std::string help = cli::UsageText();
  for (const std::string& value : values) {
    EXPECT_TRUE(std::regex_search(help, std::regex("[ |(]" + value + "[ |,;:)\\n]")))
        << "--help does not name the value " << value;
  }
}

// The keys of the key table as menus write them, and the two the window
// itself handles: Escape ends the program, Enter presses the focused button.
Names ProgramKeys() {
  Names keys{"Escape", "Enter"};
  for (const app::KeyBinding& binding : app::KeyBindings()) {
    if (binding.command != 0) keys.insert(app::KeyText(binding));
  }
  return keys;
}

TEST(Documentation, EveryKeyOfTheKeyTableIsDocumented) {
  const Names program = ProgramKeys();

  Names readme;
  const std::string readmeKeys = Section(ReadSource("README.md"), "### The keypad and its keys", "### ");
  for (const std::string& cell : FirstCells(readmeKeys)) {
    for (const std::string& key : Matches(cell, std::regex("`([^`]+)`"))) readme.insert(key);
  }
  ExpectSame(readme, program, "README.md (the key table)", "the key");

  Names man;
  for (const std::string& tag : ManTags(Section(ReadSource("packaging/man/tavrin.1"), ".SH KEYS", ".SH "))) {
    std::size_t from = 0;
    for (std::size_t comma = 0; comma != std::string::npos; from = comma + 2) {
      comma = tag.find(", ", from);
      man.insert(tag.substr(from, comma == std::string::npos ? std::string::npos : comma - from));
    }
  }
  ExpectSame(man, program, "packaging/man/tavrin.1 (KEYS)", "the key");

  // The guide draws arrows and writes Esc, as keyboards label them; its
  // keys stand in the table's first column.
  Names guide;
  const std::string table = Section(ReadSource("res/help/tavrin-help.html"), "<h2 id=\"klaviatura\">", "</table>");
  for (const std::string& cell : Matches(table, std::regex("<tr><td>(.*?)</td>"))) {
    for (std::string key : Matches(cell, std::regex("(<kbd>[^<]*</kbd>(\\+<kbd>[^<]*</kbd>)*)"))) {
      key = std::regex_replace(key, std::regex("</?kbd>"), "");
      for (const auto& [drawn, name] : {std::pair{"&larr;", "Left"}, {"&rarr;", "Right"}, {"&uarr;", "Up"},
                                        {"&darr;", "Down"}, {"Esc", "Escape"}}) {
        if (key.ends_with(drawn)) key = key.substr(0, key.size() - std::string_view(drawn).size()) + name;
      }
      guide.insert(key);
    }
  }
  ExpectSame(guide, program, "res/help/tavrin-help.html (Klaviatura)", "the key");
}

std::string WithoutMnemonic(const std::string& text) { return Replaced(text, "&", ""); }

TEST(Documentation, EveryMenuCommandIsDocumented) {
  Names menus;
  Names commands{res::Text(res::TextId::kRecentPairs)};
  for (const res::Menu& menu : res::ComposerMenu()) {
    menus.insert(WithoutMnemonic(menu.text));
    for (const res::MenuItem& item : menu.items) commands.insert(WithoutMnemonic(item.text));
  }

  // The manual page lists the menus (.SS) and their commands (.TP), and no
  // other.
  const std::string manMenus = Section(ReadSource("packaging/man/tavrin.1"), ".SH MENUS", ".SH ");
  Names manTitles;
  for (const std::string& title : Matches(manMenus, std::regex("\n\\.SS \"?([^\"\n]*)"))) manTitles.insert(title);
  ExpectSame(manTitles, menus, "packaging/man/tavrin.1 (MENUS)", "the menu");
  const std::vector<std::string> tags = ManTags(manMenus);
  ExpectSame(Names(tags.begin(), tags.end()), commands, "packaging/man/tavrin.1 (MENUS)", "the menu command");

  // The README's glossary gives every menu and command in English.
  Names glossary;
  for (const std::string& cell : FirstCells(Section(ReadSource("README.md"), "### Glossary", "## "))) {
    for (const std::string& piece : Matches(cell + " / ", std::regex("(.*?)(?: / |, )"))) glossary.insert(piece);
  }
  Names everything = menus;
  everything.insert(commands.begin(), commands.end());
  ExpectSame(glossary, everything, "README.md (Glossary)", "the menu text", false);

  // The guide names each as the window shows it.
  const std::string page = ReadSource("res/help/tavrin-help.html");
  for (const std::string& text : everything) {
    EXPECT_NE(page.find("<span class=\"tugma\">" + text + "</span>"), std::string::npos)
        << "res/help/tavrin-help.html lacks the menu text " << text;
  }
}

}  // namespace
