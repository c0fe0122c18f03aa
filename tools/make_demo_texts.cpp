// Writes the demo documents: letters and notes as code page 437 text with
// CR LF line ends, a dBase III table of customers, a TARVO word-processor
// file and a Word document. All files get fixed dates, so the demo
// database is the same on every machine.
// Usage: make_demo_texts OUTPUT_DIR
#include <chrono>
#include <ctime>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/cp437.h"

namespace {

using Bytes = std::vector<uint8_t>;

struct Letter {
  const char* name;
  int year, month, day;
  const char* text;  // UTF-8, lines separated by '\n'
};

// The ASCII documents. Every line ends in CR LF when written.
const Letter kLetters[] = {
    {"BRIEF1.TXT", 1990, 3, 5,
     "Hamburg, den 5. März 1990\n"
     "\n"
     "Sehr geehrte Frau Möller,\n"
     "\n"
     "vielen Dank für Ihr Schreiben vom 28.02.1990. Gern bestätigen wir\n"
     "Ihnen den Liefertermin für die bestellten Büromöbel: Die Schränke\n"
     "und Schreibtische werden am 12.03.1990 geliefert und aufgebaut.\n"
     "\n"
     "Die Rechnung über 4.350,00 DM erhalten Sie mit der Lieferung.\n"
     "\n"
     "Mit freundlichen Grüßen\n"
     "\n"
     "Ernst Bauer\n"
     "Möbelhaus Bauer & Söhne\n"},
    {"BRIEF2.TXT", 1990, 4, 18,
     "Köln, den 18. April 1990\n"
     "\n"
     "\tBetreff: Ihre Anfrage zur Wohnungsrenovierung\n"
     "\n"
     "Sehr geehrter Herr Schäfer,\n"
     "\n"
     "für die Renovierung Ihrer Wohnung in der Goethestraße 14 unterbreiten\n"
     "wir Ihnen folgendes Angebot: Tapezieren und Streichen aller Räume,\n"
     "Abschleifen der Dielen im Wohnzimmer, Erneuerung der Fliesen im Bad.\n"
     "Die Arbeiten dauern etwa drei Wochen. Der Gesamtpreis beträgt\n"
     "12.800,00 DM einschließlich Material.\n"
     "\n"
     "Mit freundlichen Grüßen\n"
     "Malerbetrieb Krüger\n"},
    {"BRIEF3.TXT", 1991, 1, 9,
     "München, 9. Januar 1991\n"
     "\n"
     "Liebe Anna,\n"
     "\n"
     "herzlichen Dank für die schönen Tage über Weihnachten! Die Kinder\n"
     "sprechen noch immer vom Schlittenfahren am Tegernsee. Im Sommer\n"
     "möchten wir Euch gern in Lübeck besuchen, vielleicht Ende Juli.\n"
     "Schreib uns bitte, ob Euch das paßt.\n"
     "\n"
     "Viele Grüße, auch an Jürgen,\n"
     "Deine Gabi\n"},
    {"MAHNUNG.TXT", 1990, 9, 3,
     "Stuttgart, 3. September 1990\n"
     "\n"
     "Zahlungserinnerung\n"
     "\n"
     "Sehr geehrte Damen und Herren,\n"
     "\n"
     "unsere Rechnung Nr. 1990-417 vom 02.07.1990 über 860,50 DM ist noch\n"
     "offen. Sicher haben Sie die Zahlung nur übersehen. Bitte überweisen\n"
     "Sie den Betrag bis zum 17.09.1990 auf unser Konto.\n"
     "\n"
     "Mit freundlichen Grüßen\n"
     "Buchhaltung\n"},
    {"NOTIZ1.TXT", 1990, 5, 2,
     "Notiz für die Besprechung am Montag:\n"
     "- Jahresabschluß prüfen lassen\n"
     "- Urlaubsplanung für Juli und August\n"
     "- neuen Drucker für das Sekretariat bestellen\n"
     "- Termin mit Steuerberater Dr. Weiß vereinbaren\n"},
    {"NOTIZ2.TXT", 1990, 11, 21,
     "Telefonnotiz 21.11.1990, 14:30 Uhr\n"
     "Anruf von Frau Özdemir (Stadtwerke): Die Zählerablesung wird auf\n"
     "den 28.11.1990 verschoben. Rückruf erbeten unter 0711 / 55 32 10.\n"},
    {"PROTOKOL.TXT", 1991, 2, 14,
     "Protokoll der Mitgliederversammlung des Gartenvereins\n"
     "vom 14. Februar 1991\n"
     "\n"
     "Anwesend: 23 Mitglieder\n"
     "\n"
     "1. Der Vorsitzende begrüßt die Anwesenden und stellt die\n"
     "   Beschlußfähigkeit fest.\n"
     "2. Der Kassenbericht wird vorgelegt und ohne Einwände angenommen.\n"
     "3. Der Mitgliedsbeitrag bleibt bei 60 DM im Jahr.\n"
     "4. Das Sommerfest findet am 22.06.1991 auf der Festwiese statt.\n"
     "5. Verschiedenes: Die Wasserleitung am Weg C muß erneuert werden.\n"
     "\n"
     "Ende der Versammlung: 21.15 Uhr\n"},
    {"REZEPT.TXT", 1990, 12, 1,
     "Großmutters Apfelkuchen\n"
     "\n"
     "Zutaten: 250 g Mehl, 125 g Butter, 100 g Zucker, 1 Ei,\n"
     "1 kg säuerliche Äpfel, Zimt, etwas Zitronensaft.\n"
     "\n"
     "Aus Mehl, Butter, Zucker und Ei einen Mürbeteig kneten und eine\n"
     "Stunde kühl stellen. Die Äpfel schälen, in Spalten schneiden und\n"
     "mit Zitronensaft beträufeln. Den Teig in die Form drücken, die Äpfel\n"
     "darauf verteilen, mit Zimt und Zucker bestreuen und bei 200 Grad\n"
     "etwa 45 Minuten backen.\n"},
    {"EINLADNG.TXT", 1991, 3, 30,
     "Einladung\n"
     "\n"
     "Zu unserem 25jährigen Firmenjubiläum laden wir Sie herzlich ein:\n"
     "Freitag, 26.04.1991, ab 18 Uhr im Ratskeller, Marktplatz 1.\n"
     "\n"
     "Um Antwort wird bis zum 12.04.1991 gebeten.\n"},
    {"REISE.TXT", 1990, 8, 15,
     "Reisebericht Ostsee, August 1990\n"
     "\n"
     "Die Fahrt nach Rügen dauerte fast neun Stunden, weil auf der\n"
     "Autobahn bei Rostock ein Stau war. Das Quartier in Binz liegt\n"
     "direkt an der Strandpromenade. Wir haben Ausflüge nach Kap Arkona\n"
     "und zum Jagdschloß Granitz gemacht. Das Wetter war überwiegend\n"
     "sonnig, das Wasser mit 18 Grad aber ziemlich kühl.\n"},
};

// A DOS date for the file times: noon of that day, local time.
void SetDate(const std::filesystem::path& path, int year, int month, int day) {
  std::tm tm{};
  tm.tm_year = year - 1900;
  tm.tm_mon = month - 1;
  tm.tm_mday = day;
  tm.tm_hour = 12;
  tm.tm_isdst = -1;
  const auto system = std::chrono::system_clock::from_time_t(std::mktime(&tm));
  const auto file = std::filesystem::file_time_type::clock::now() +
                    std::chrono::duration_cast<std::filesystem::file_time_type::duration>(
                        system - std::chrono::system_clock::now());
  std::filesystem::last_write_time(path, file);
}

bool WriteBytes(const std::filesystem::path& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

void Append(Bytes& out, std::string_view text) { out.insert(out.end(), text.begin(), text.end()); }
void PutLe16(Bytes& out, size_t at, uint32_t value) {
  out[at] = static_cast<uint8_t>(value);
  out[at + 1] = static_cast<uint8_t>(value >> 8);
}
void PutLe32(Bytes& out, size_t at, uint32_t value) {
  for (int i = 0; i < 4; ++i) out[at + static_cast<size_t>(i)] = static_cast<uint8_t>(value >> (8 * i));
}

// UTF-8 lines to code page 437 with CR LF after every line.
Bytes CrLfText(std::string_view utf8) {
  Bytes out;
  const std::string text = bvx::platform::Cp437(utf8);
  for (char c : text) {
    if (c == '\n') out.push_back('\r');
    out.push_back(static_cast<uint8_t>(c));
  }
  return out;
}

// A dBase III table: customers with name, town and telephone.
Bytes DbaseTable() {
  struct Field {
    const char* name;
    uint8_t length;
  };
  const Field fields[] = {{"NAME", 20}, {"ORT", 15}, {"TELEFON", 14}};
  const char* rows[][3] = {
      {"Bauer, Ernst", "Hamburg", "040 / 32 11 45"},  {"Möller, Ilse", "Hamburg", "040 / 89 02 17"},
      {"Schäfer, Klaus", "Köln", "0221 / 41 76 03"},   {"Krüger, Hans", "Köln", "0221 / 23 08 99"},
      {"Weiß, Dr. Peter", "Stuttgart", "0711 / 62 40 11"}, {"Özdemir, Aylin", "Stuttgart", "0711 / 55 32 10"},
      {"Müller-Lüdenscheidt", "Lübeck", "0451 / 70 12 34"},
  };
  const uint32_t count = sizeof rows / sizeof rows[0];
  const uint32_t fieldCount = sizeof fields / sizeof fields[0];
  const uint32_t headerLength = 32 + 32 * fieldCount + 1;
  uint32_t recordLength = 1;
  for (const Field& field : fields) recordLength += field.length;

  Bytes out(32, 0);
  out[0] = 0x03;
  out[1] = 91;  // last update 1991-03-30
  out[2] = 3;
  out[3] = 30;
  PutLe32(out, 4, count);
  PutLe16(out, 8, headerLength);
  PutLe16(out, 10, recordLength);
  for (const Field& field : fields) {
    Bytes descriptor(32, 0);
    for (size_t i = 0; field.name[i] != 0; ++i) descriptor[i] = static_cast<uint8_t>(field.name[i]);
    descriptor[11] = 'C';
    descriptor[16] = field.length;
    out.insert(out.end(), descriptor.begin(), descriptor.end());
  }
  out.push_back(0x0D);
  for (const auto& row : rows) {
    out.push_back(' ');  // not deleted
    for (uint32_t f = 0; f < fieldCount; ++f) {
      std::string value = bvx::platform::Cp437(row[f]);
      value.resize(fields[f].length, ' ');
      Append(out, value);
    }
  }
  out.push_back(0x1A);
  return out;
}

// A TARVO file: magic, tagged header records (version, page layout, a
// tab table), lines of two length bytes (high byte first), three format
// bytes and the text, and the end mark FFh. One line uses a run (FFh n c)
// for its underline and one a soft hyphen (1Ch) at its end.
Bytes TarvoFile() {
  Bytes out;
  Append(out, "TVX");
  out.push_back(8);
  Append(out, " 2.05 ");
  out.push_back(4);  // page layout: 29 bytes from version 2.05 on
  for (int i = 0; i < 29; ++i) out.push_back(static_cast<uint8_t>(i % 7 == 0 ? 10 : 0));
  out.push_back(1);  // tab table: 4 stops
  out.push_back(4);
  for (int stop : {8, 16, 24, 32}) {
    out.push_back(static_cast<uint8_t>(stop));
    out.push_back(0);
  }
  out.push_back(0);  // end of the header

  auto line = [&out](const Bytes& text) {
    const size_t length = text.size() + 3;
    out.push_back(static_cast<uint8_t>(length >> 8));
    out.push_back(static_cast<uint8_t>(length & 0xFF));
    out.push_back(0x01);  // format bytes: left margin, style, spacing
    out.push_back(0x00);
    out.push_back(0x01);
    out.insert(out.end(), text.begin(), text.end());
  };
  auto text = [](std::string_view utf8) {
    const std::string cp = bvx::platform::Cp437(utf8);
    return Bytes(cp.begin(), cp.end());
  };

  line(text("Mietvertrag über eine Garage"));
  Bytes underline = {0xFF, 28, '='};
  line(underline);
  line({});
  line(text("Zwischen Herrn Walter Hofmann, Lindenallee 7, Bremen (Vermieter)"));
  line(text("und Frau Petra Lange, Am Wall 3, Bremen (Mieterin) wird folgender"));
  line(text("Vertrag geschlossen: Vermietet wird die Garage Nr. 4 im Hof des Hau\x1c"));
  line(text("ses Lindenallee 7 ab dem 01.04.1990. Die monatliche Miete beträgt"));
  line(text("85,00 DM und ist im voraus bis zum dritten Werktag zu zahlen."));
  line({});
  line(text("Bremen, den 15. März 1990"));
  out.push_back(0xFF);  // the end mark, as export writes it back
  return out;
}

// A Word document: the 128-byte header (magic 31h BEh, text end at offset
// 14), the text with CR LF paragraph ends (one paragraph longer than a line
// of 78, so it is broken at its blanks) and a tail of formatting data.
Bytes WordFile() {
  const Bytes text = CrLfText(
      "Jahresbericht 1990 der Stadtbücherei\n"
      "\n"
      "Im Jahr 1990 hat die Stadtbücherei 48.312 Ausleihen gezählt, das sind elf Prozent mehr "
      "als im Vorjahr. Besonders gefragt waren Reiseführer, Kinderbücher und die neue Abteilung "
      "mit Hörkassetten. Die Zahl der eingetragenen Leser stieg auf 3.915.\n"
      "\n"
      "Für 1991 ist die Einrichtung eines Lesecafés im Erdgeschoß geplant. Die Öffnungszeiten "
      "werden am Donnerstag bis 20 Uhr verlängert.\n");
  Bytes out(128, 0);
  out[0] = 0x31;
  out[1] = 0xBE;
  out[4] = 0xAB;
  PutLe32(out, 14, static_cast<uint32_t>(128 + text.size()));
  out.insert(out.end(), text.begin(), text.end());
  // The tail: formatting runs, with long stretches of zeros as Word writes them.
  for (int i = 0; i < 300; ++i) out.push_back(0);
  for (int i = 0; i < 64; ++i) out.push_back(static_cast<uint8_t>(i * 37));
  out.push_back(0xA8);
  for (int i = 0; i < 100; ++i) out.push_back(0x55);
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_demo_texts OUTPUT_DIR\n");
    return 2;
  }
  const std::filesystem::path dir = argv[1];
  std::error_code error;
  std::filesystem::create_directories(dir, error);

  struct Output {
    const char* name;
    Bytes bytes;
    int year, month, day;
  };
  std::vector<Output> outputs;
  for (const Letter& letter : kLetters)
    outputs.push_back({letter.name, CrLfText(letter.text), letter.year, letter.month, letter.day});
  outputs.push_back({"KUNDEN.DBF", DbaseTable(), 1991, 3, 30});
  outputs.push_back({"GARAGE.TVX", TarvoFile(), 1990, 3, 15});
  outputs.push_back({"BERICHT.DOC", WordFile(), 1991, 1, 31});

  for (const Output& output : outputs) {
    const std::filesystem::path path = dir / output.name;
    if (!WriteBytes(path, output.bytes)) {
      std::fprintf(stderr, "make_demo_texts: cannot write %s\n", path.c_str());
      return 1;
    }
    SetDate(path, output.year, output.month, output.day);
  }
  return 0;
}
