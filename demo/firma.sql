-- The demo company's data: customers and their orders, with a few values that a batch file
-- or a shell has to carry with care. Build the database with
--     sqlite3 firma.db < firma.sql
CREATE TABLE kunden (
  kundennr    INTEGER PRIMARY KEY,
  name        TEXT NOT NULL,
  ort         TEXT,
  schema_name TEXT,
  bemerkung   TEXT
);
INSERT INTO kunden VALUES (1001, 'TEST AG', 'Berlin', 'TESTAG', 'Stammkunde seit 1998');
INSERT INTO kunden VALUES (1002, 'Mueller & Soehne', 'Koeln', 'MUELLER',
                           '50% Rabatt (bis "Ende" Maerz) ^ !wichtig!');
INSERT INTO kunden VALUES (1003, 'O''Brien <Import> GmbH', '  Hamburg  ', 'OBRIEN', NULL);
INSERT INTO kunden VALUES (1004, 'Zeilen' || char(10) || 'bruch KG', 'Bonn', 'ZEILEN',
                           'der Name hat einen Zeilenumbruch');

CREATE TABLE auftraege (
  auftragnr INTEGER PRIMARY KEY,
  kundennr  INTEGER NOT NULL REFERENCES kunden (kundennr),
  datum     TEXT NOT NULL,
  betrag    NUMERIC NOT NULL,
  status    TEXT NOT NULL
);
INSERT INTO auftraege VALUES (50001, 1001, '2026-03-02', 1250.00, 'geliefert');
INSERT INTO auftraege VALUES (50002, 1001, '2026-11-20', 89.90, 'offen');
INSERT INTO auftraege VALUES (50003, 1002, '2026-10-05', 15000, 'in Arbeit');
INSERT INTO auftraege VALUES (50004, 1003, '2026-12-01', 420.5, 'offen');
