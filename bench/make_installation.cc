// Lays out an installation for the benchmarks: the system configuration file with a chosen
// number of records before the five wanted ones, and a query definition file with a chosen
// number of sections before the wanted one.
//
//   bench_make_installation ROOT RECORDS SECTIONS NET8 SCHEMA LOGIN PASS
//
// writes ROOT/Files/Pellacord.Ini (RECORDS records in all) and ROOT/jobs/run/Kerbolin.BENCH.INI
// (SECTIONS sections in all). The wanted section is KUNDE and selects NAME and CITY of the
// customer named by the replacement value. SCHEMA is stored with the one extra character
// the run drops.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "sysconfig/value_cipher.h"

namespace {

bool WriteText(const std::filesystem::path& path, const std::string& text) {
  std::filesystem::create_directories(path.parent_path());
  std::FILE* file = std::fopen(path.string().c_str(), "wb");
  if (file == nullptr) return false;
  bool ok = std::fwrite(text.data(), 1, text.size(), file) == text.size();
  return std::fclose(file) == 0 && ok;
}

// Records that fit none of the run's lookups: a section between two ';', a number other
// than 0 and a key of their own. The wanted records come last.
std::string SysConfigText(long fillers, const std::string& net8, const std::string& schema,
                          const std::string& login, const std::string& pass) {
  const std::string fillerValue = EncryptHexValue("nicht gesucht", kConfigKey);
  std::string text;
  text.reserve(static_cast<size_t>(fillers + 5) * 80);
  long number = 1;
  for (long i = 0; i < fillers; ++i, ++number) {
    text += "[PELLACORD];DATENBANK;\n";
    text += std::to_string(number) + ";FUELLER" + std::to_string(i) + ";" + fillerValue + "\n";
  }
  const std::pair<const char*, std::string> wanted[] = {{"NET8", net8},
                                                        {"SCHEMA", schema + "."},
                                                        {"LOGIN", login},
                                                        {"PASS", pass},
                                                        {"DB_SYSTEM", "BENCH"}};
  for (const auto& [key, value] : wanted) {
    text += "[PELLACORD];DATENBANK;\n";
    text += std::to_string(number++) + ";" + key + ";" + EncryptHexValue(value, kConfigKey) + "\n";
  }
  return text;
}

// A section as jobs write them: two statement lines, two fields.
std::string SectionText(const std::string& name, const std::string& table) {
  return "[" + name + "]\n" + "SQL001=SELECT name, city\n" + "SQL002=FROM " + table +
         " WHERE name = '$parm01'\n" + "FELD01=NAME\nFTYP01=CHAR\nFLEN01=40\n" +
         "FELD02=CITY\nFTYP02=TXT\nFLEN02=40\n\n";
}

std::string QueryFileText(long sections) {
  std::string text;
  text.reserve(static_cast<size_t>(sections) * 160);
  for (long i = 1; i < sections; ++i) {
    text += SectionText("ABFRAGE" + std::to_string(i), "andere" + std::to_string(i));
  }
  text += SectionText("KUNDE", "customers");
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 8) {
    std::fprintf(stderr, "usage: %s ROOT RECORDS SECTIONS NET8 SCHEMA LOGIN PASS\n", argv[0]);
    return 2;
  }
  const std::filesystem::path root = argv[1];
  const long records = std::atol(argv[2]);
  const long sections = std::atol(argv[3]);
  if (records < 5 || sections < 1) {
    std::fprintf(stderr, "RECORDS must be at least 5 and SECTIONS at least 1\n");
    return 2;
  }
  if (!WriteText(root / "Files" / "Pellacord.Ini",
                 SysConfigText(records - 5, argv[4], argv[5], argv[6], argv[7])) ||
      !WriteText(root / "jobs" / "run" / "Kerbolin.BENCH.INI", QueryFileText(sections))) {
    std::fprintf(stderr, "cannot write below %s\n", argv[1]);
    return 1;
  }
  return 0;
}
