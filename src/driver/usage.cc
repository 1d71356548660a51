// Banner and command format. Jobs' logs have always shown these texts; keep them byte for
// byte, trailing blanks included.
#include "driver/usage.h"

#include <cstdio>

void PrintBanner() {
  // fputs writes the text as it stands, with no format expansion and no line end of its own, so
  // every framing line carries its own "\n" and the empty lines around the frame come from the
  // leading and trailing "\n".
  std::fputs(
      "\n"
      "*******************************************************\n"
      "** Hersteller : Kerbolin-Entwicklung                 **\n"
      "** Projekt     : PELLACORD                           **\n"
      "** Tool        : Kerbolin                            **\n"
      "** Beschreibung: Ausfuehren einer SQL-Anweisung      **\n"
      "**               und Erstellen einer Command-Datei   **\n"
      "**               aus den Resultierenden Daten        **\n"
      "*******************************************************\n"
      "\n",
      stdout);
}

void PrintUsage() {
  // The doubled backslashes in the source print as single ones in the example path, and "TEST AG"
  // is quoted so that its blank does not split the key into two arguments.
  std::fputs(
      "Befehlsformat: \n"
      "Kerbolin.EXE  Sektionsname CMD-Dateiname Dummy ReplParm\n"
      "\n"
      "Sektionsname : Name der Sektion in der INI-Dateiname\n"
      "CMD-Dateiname: Name der Command-Datei, die erzeugt werden soll \n"
      "Dummy        : Dummy-Parameter (wg. Kompat. mit altem Prgrm. \n"
      "ReplParm     : Schluesselwert \n"
      "\n"
      "Beispiel: \n"
      "Kerbolin.EXE GETSCHEMA .\\Files\\GetSchm.Bat Dummy \"TEST AG\" \n"
      "\n",
      stdout);
}
