// Reading the connection settings of a run.
#include "driver/run_settings.h"

#include <array>
#include <cstdio>
#include <iterator>
#include <span>
#include <string>
#include <string_view>

#include "driver/exit_status.h"
#include "driver/run_state.h"
#include "driver/text_helpers.h"
#include "platform/code_page.h"
#include "platform/console_text.h"
#include "platform/file_names.h"
#include "platform/paths.h"
#include "platform/secure_wipe.h"
#include "sysconfig/record_file.h"

namespace {

// Whether the system configuration file can be opened for reading as a regular file: a
// directory, a FIFO, a device or a socket counts as missing.
bool SysConfigReadable() {
  std::FILE* file = OpenRegularFile(kSysConfigPath);
  if (file == nullptr) return false;
  std::fclose(file);
  return true;
}

// Turns the stored settings into the program's text (on Windows they are stored in the ANSI
// code page). Returns false after saying which one is no text of that code page.
bool SettingsFromStored(std::span<std::string> settings) {
  for (size_t i = 0; i < settings.size(); ++i) {
    std::string text;
    const bool ok = SettingFromStored(settings[i], &text);
    settings[i].swap(text);
    SecureWipe(&text);
    if (!ok) {
      PrintText(stdout, "Einstellung %.*s ist kein Text der Codepage %u\n",
                static_cast<int>(kSysSettingKeys[i].size()), kSysSettingKeys[i].data(),
                SettingsCodePage());
      return false;
    }
  }
  return true;
}

// Takes `value` when it has 1 to 200 characters, dropping `dropLast` characters at its end.
void TakeBoundedSetting(const std::string& value, std::string& destination, size_t dropLast) {
  const size_t chars = CountChars(value);
  if (chars >= 1 && chars <= static_cast<size_t>(kMaxSettingChars)) {
    destination.assign(value, 0, CharPrefixBytes(value, chars - dropLast));
  }
}

}  // namespace

int LoadConnectionSettings() {
  runState.net8.clear();
  runState.schema.clear();
  runState.login.clear();
  runState.pass.clear();

  if (!SysConfigReadable()) return kExitNoSysConfig;
  KeepSecretsOutOfDumps();
  // One scan of the file answers all five lookups, each with the first record that fits it.
  std::array<std::string, std::size(kSysSettingKeys)> settings;
  GetSysIniValues("", kSysSettingKeys, 0, kSysConfigPath, settings);
  if (!SettingsFromStored(settings)) {
    for (std::string& setting : settings) SecureWipe(&setting);
    return kExitNoSession;
  }
  TakeBoundedSetting(settings[0], runState.net8, 0);
  // SCHEMA has always been stored with one character too many; its last one is dropped.
  TakeBoundedSetting(settings[1], runState.schema, 1);
  runState.login = settings[2];
  runState.pass = settings[3];
  runState.dbSystem = settings[4];
  for (std::string& setting : settings) SecureWipe(&setting);
  return 0;
}
