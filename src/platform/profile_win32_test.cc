// The profile corpus put to the system's own profile API, and the encodings the program's
// query definition files come in.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <string>

#include "platform/profile.h"
#include "platform/wide_text.h"
#include "profile_corpus.h"
#include "test_support.h"

namespace {

bool RunningUnderWine() {
  HMODULE ntdll = GetModuleHandleA("ntdll.dll");
  return ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

std::string NarrowApi(const std::string& file, std::string_view section, std::string_view key,
                      size_t bufferSize) {
  if (bufferSize == 0) return std::string();
  std::string buffer(bufferSize, '\0');
  GetPrivateProfileStringA(std::string(section).c_str(), std::string(key).c_str(), "",
                           buffer.data(), static_cast<DWORD>(bufferSize), file.c_str());
  return buffer.c_str();
}

// The same lookup through the wide API, which the program reads ANSI files with: names
// from the ANSI code page, the answer back into it.
std::string WideApi(const std::string& file, std::string_view section, std::string_view key,
                    size_t bufferSize) {
  if (bufferSize == 0) return std::string();
  std::string utf8Section, utf8Key;
  std::wstring wideSection, wideKey, wideFile;
  if (!DecodeFromCodePage(GetACP(), section, &utf8Section) ||
      !DecodeFromCodePage(GetACP(), key, &utf8Key) || !Utf8ToWide(utf8Section, &wideSection) ||
      !Utf8ToWide(utf8Key, &wideKey) || !Utf8ToWide(file, &wideFile)) {
    return "<no ANSI text>";
  }
  std::wstring buffer(bufferSize, L'\0');
  GetPrivateProfileStringW(wideSection.c_str(), wideKey.c_str(), L"", buffer.data(),
                           static_cast<DWORD>(bufferSize), wideFile.c_str());
  std::string answer, unencodable;
  EncodeToCodePage(GetACP(), WideToUtf8(buffer.c_str()), &answer, &unencodable);
  return answer;
}

// Windows must give the corpus's answer on every row, whatever the line ends, through the
// narrow and the wide API alike. Wine departs from it on the rows marked wineDiffers; there
// Wine is held to the answer it is known to give, so that a change on either side shows
// up instead of being skipped.
TEST(ProfileApiTest, AnswersTheCorpus) {
  const bool wine = RunningUnderWine();
  TempDir dir;
  int fileNumber = 0;
  int wineAnswers = 0;
  for (size_t i = 0; i < kProfileCorpusSize; ++i) {
    const ProfileCase& c = kProfileCorpus[i];
    for (std::string_view lineEnd : {"\n", "\r\n", "\r"}) {
      // A file of its own per lookup: no answer can come from another row's file.
      std::filesystem::path file = dir.path() / ("file" + std::to_string(fileNumber++) + ".ini");
      WriteFile(file, WithLineEnds(c.fileText, lineEnd));
      std::string answer = NarrowApi(file.string(), c.section, c.key, c.bufferSize);
      std::string where = "row " + std::to_string(i) + " with line end " +
                          (lineEnd == "\n"   ? "LF"
                           : lineEnd == "\r" ? "CR"
                                             : "CR LF") +
                          ": ";
      if (wine && c.wineDiffers) {
        ++wineAnswers;
        EXPECT_EQ(answer, c.wineAnswer) << where << "Wine's own answer; " << c.why;
        EXPECT_NE(c.wineAnswer, c.expected) << where << "marked, but Wine answers as Windows";
      } else {
        EXPECT_EQ(answer, c.expected) << where << c.why;
      }
      EXPECT_EQ(WideApi(file.string(), c.section, c.key, c.bufferSize), answer)
          << where << "the wide API reads otherwise";
    }
  }
  if (wine) {
    std::printf("note: under Wine, %d lookups were held to Wine's answers, not Windows'\n",
                wineAnswers);
  }
}

std::string Utf16Bytes(std::u16string_view text, bool bigEndian) {
  std::string bytes;
  for (char16_t unit : text) {
    const char high = static_cast<char>(unit >> 8), low = static_cast<char>(unit & 0xFF);
    bytes += bigEndian ? high : low;
    bytes += bigEndian ? low : high;
  }
  return bytes;
}

// Every encoding a query definition file comes in gives the program the same UTF-8 text:
// ANSI and UTF-16 by the system's API, UTF-8 by the program's own reader.
TEST(ProfileSectionTest, ReadsEveryEncodingExactly) {
  ASSERT_EQ(GetACP(), 1252u) << "the ANSI files below are written in code page 1252";
  const std::u16string utf16 = u"\uFEFF[Ort]\r\nSTADT=\u0141\u00F3d\u017A \u20AC\r\n";
  struct Case {
    const char* why;
    std::string file;
    const char* section;
    const char* key;
    size_t bufferSize;
    std::string expected;
  } cases[] = {
      {"ANSI", "[Ort]\r\nSTADT=K\xF6ln\r\n", "Ort", "STADT", 200, "K\u00f6ln"},
      {"ANSI section name", "[GR\xD6SSE]\r\nK=v\r\n", "GR\u00d6SSE", "K", 200, "v"},
      {"UTF-16 LE with its mark", Utf16Bytes(utf16, false), "Ort", "STADT", 200,
       "\u0141\u00f3d\u017a \u20ac"},
      {"UTF-16 BE with its mark", Utf16Bytes(utf16, true), "Ort", "STADT", 200,
       "\u0141\u00f3d\u017a \u20ac"},
      {"UTF-8 without a mark",
       "[Ort]\r\nSTADT=Stra\xC3\x9F"
       "e\r\n",
       "Ort", "STADT", 200, "Stra\u00dfe"},
      {"UTF-8 section name", "[K\xC3\xB6ln]\r\nK=v\r\n", "K\u00f6ln", "K", 200, "v"},
      {"UTF-8 with a mark before the header", "\xEF\xBB\xBF[Ort]\r\nSTADT=M\xC3\xBCller\r\n", "Ort",
       "STADT", 200, "M\u00fcller"},
      {"the mark before ASCII text", "\xEF\xBB\xBF[Ort]\r\nSTADT=Berlin\r\n", "Ort", "STADT", 200,
       "Berlin"},
      {"a mark before text that is no UTF-8 is ANSI text: no header on its line, as Windows "
       "reads it (Wine would take the mark and put U+FFFD for the bad byte)",
       "\xEF\xBB\xBF[Ort]\r\nSTADT=x\r\n[Zwei]\r\nK=K\xF6ln\r\n", "Ort", "STADT", 200, ""},
      {"...and the rest is ANSI", "\xEF\xBB\xBF[Ort]\r\nSTADT=x\r\n[Zwei]\r\nK=K\xF6ln\r\n", "Zwei",
       "K", 200, "K\u00f6ln"},
      {"an ANSI cut counts characters", "[s]\r\nK=\xE4\xF6\xFC\xDF\r\n", "s", "K", 3,
       "\u00e4\u00f6"},
      {"a UTF-16 cut never splits a surrogate pair",
       Utf16Bytes(u"\uFEFF[s]\r\nK=\U0001F600\U0001F600\U0001F600\r\n", false), "s", "K", 3,
       "\U0001F600\U0001F600"},
      {"a long value is read whole before the cut",
       "[s]\r\nK=\"" + std::string(3000, 'x') + "\xE4\"\r\n", "s", "K", 4000,
       std::string(3000, 'x') + "\u00e4"},
      {"and cut to the buffer", "[s]\r\nK=" + std::string(3000, 'x') + "\r\n", "s", "K", 200,
       std::string(199, 'x')},
  };
  TempDir dir;
  int fileNumber = 0;
  for (const Case& c : cases) {
    std::filesystem::path file = dir.path() / ("file" + std::to_string(fileNumber++) + ".ini");
    WriteFile(file, c.file);
    EXPECT_EQ(OpenProfileSection(file.string(), c.section)->GetString(c.key, c.bufferSize),
              c.expected)
        << c.why;
  }
}

// A folder and a file name beyond the ANSI code page: the file is found by its wide name.
TEST(ProfileSectionTest, FindsAFileByItsWideName) {
  TempDir dir;
  const std::string folder = "K\u00f6ln \u0141\u00f3d\u017a";
  const std::string name = "Kerbolin.\u20ac.INI";
  std::wstring wideFolder, wideName;
  ASSERT_TRUE(Utf8ToWide(folder, &wideFolder) && Utf8ToWide(name, &wideName));
  const std::filesystem::path path = dir.path() / wideFolder / wideName;
  WriteFile(path, "[s]\r\nK=v\r\n");
  const std::string utf8Path = WideToUtf8(path.native());
  EXPECT_EQ(OpenProfileSection(utf8Path, "s")->GetString("K", 200), "v");
}

}  // namespace
