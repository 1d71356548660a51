-- The sample data of the end-to-end tests, for MariaDB.
CREATE TABLE customers (id INTEGER PRIMARY KEY, name TEXT, city TEXT, note TEXT,
                        amount DOUBLE, code TEXT);
INSERT INTO customers VALUES (1, 'TEST AG', 'Berlin', '  eingerueckt  ', 1234.5, 'A1');
INSERT INTO customers VALUES (2, 'Mueller & Soehne', 'Koeln', NULL, 7, '50%');
INSERT INTO customers VALUES (3, CONCAT('Zeile', CHAR(10), 'umbrochen'), 'Bonn', 'x', 0, 'Z');
-- Text beyond ASCII, stored as UTF-8.
CREATE TABLE orte (id INTEGER PRIMARY KEY, ort TEXT, name TEXT, wert TEXT) DEFAULT CHARSET=utf8mb4;
INSERT INTO orte VALUES (1, 'Köln', 'Müller & Söhne', '  Größe: 5% (ß) ');
INSERT INTO orte VALUES (2, 'Łódź', 'Straße €', 'ÄÖÜ äöü ^ ()');
-- A function that writes, into a table whose rows no rollback takes back.
CREATE TABLE protokoll (eintrag VARCHAR(40)) ENGINE=MyISAM;
DELIMITER //
CREATE FUNCTION schreibe() RETURNS INTEGER MODIFIES SQL DATA
BEGIN
  INSERT INTO protokoll VALUES ('geschrieben');
  RETURN 1;
END//
DELIMITER ;
