// Micro-benchmarks of the steps whose cost grows with the installation's files: the value
// decryption (one key schedule per value), the record lookup and the profile reader; and
// the check of the replacement value, which reads the statement twice in each reading.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdio>
#include <iterator>
#include <string>
#include <string_view>

#include "platform/profile_text.h"
#include "querydef/parameter_guard.h"
#include "sysconfig/record_file.h"
#include "sysconfig/value_cipher.h"

namespace {

// One value of 2 blocks, as the service names and logins of installations mostly are.
void BM_DecryptHexValue(benchmark::State& state) {
  const std::string hex = EncryptHexValue("sqlite:firma.db", kConfigKey);
  for (auto _ : state) {
    benchmark::DoNotOptimize(DecryptHexValue(hex, kConfigKey));
  }
}
BENCHMARK(BM_DecryptHexValue);

// The text of a configuration file of `records` records whose last five are the ones a
// run wants.
std::string SysConfigText(long records) {
  const std::string filler = EncryptHexValue("nicht gesucht", kConfigKey);
  std::string text;
  for (long i = 1; i <= records - 5; ++i) {
    text += "[PELLACORD];DATENBANK;\n" + std::to_string(i) + ";FUELLER" + std::to_string(i) + ";" +
            filler + "\n";
  }
  for (std::string_view key : kSysSettingKeys) {
    text += "[PELLACORD];DATENBANK;\n" + std::to_string(records) + ";" + std::string(key) + ";" +
            EncryptHexValue("sqlite:firma.db", kConfigKey) + "\n";
  }
  return text;
}

// The five keys of a run in one pass over the file's text, as the run looks them up.
void BM_FindSysValues(benchmark::State& state) {
  const std::string text = SysConfigText(state.range(0));
  std::array<std::string, std::size(kSysSettingKeys)> values;
  for (auto _ : state) {
    SysRecordReader reader{std::string_view(text)};
    FindSysValues(&reader, "", kSysSettingKeys, 0, values);
    if (values[4] != "sqlite:firma.db") state.SkipWithError("wrong value");
    benchmark::DoNotOptimize(values);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FindSysValues)->Arg(10)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);

// A query definition file of `sections` sections whose last one is the wanted KUNDE.
std::string QueryFileText(long sections) {
  std::string text;
  for (long i = 1; i <= sections; ++i) {
    text += i == sections ? std::string("[KUNDE]\n") : "[ABFRAGE" + std::to_string(i) + "]\n";
    text += "SQL001=SELECT name, city\nSQL002=FROM customers WHERE name = '$parm01'\n";
    text += "FELD01=NAME\nFTYP01=CHAR\nFLEN01=40\nFELD02=CITY\nFTYP02=TXT\nFLEN02=40\n\n";
  }
  return text;
}

void BM_ProfileText(benchmark::State& state) {
  const std::string text = QueryFileText(state.range(0));
  for (auto _ : state) {
    ProfileText profile(text, "KUNDE");
    if (profile.GetString("SQL002", 200).empty()) state.SkipWithError("section not found");
    benchmark::DoNotOptimize(profile);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_ProfileText)->Arg(10)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace

// The value of a typical section, judged by one reading (a known server) and by all eight
// (an unknown one); then the longest statement a run takes, 2049 characters with 100
// placeholders between quotes.
void BM_CheckParameter(benchmark::State& state) {
  std::string statement =
      " SELECT name, city FROM customers WHERE name = '$parm01' AND city <> 'x' ";
  if (state.range(1) != 0) {
    statement = " SELECT 1 FROM t WHERE 1 = 1";
    for (int i = 0; i < 100; ++i) statement += " OR n='$parm01'";
    statement.resize(2049, ' ');
  }
  const std::vector<size_t> readings =
      state.range(0) == 1 ? std::vector<size_t>{0}
                          : ReadingsOfDialect(SqlDialect{SqlDialect::Server::kUnknown, -1});
  for (auto _ : state) {
    const ParameterCheck check = CheckParameter(statement, "TEST AG", readings);
    if (check.finding != ParameterFinding::kStaysData) state.SkipWithError("refused");
    benchmark::DoNotOptimize(check);
  }
}
BENCHMARK(BM_CheckParameter)
    ->Args({1, 0})
    ->Args({8, 0})
    ->Args({8, 1})
    ->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
