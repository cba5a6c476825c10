/*
 * Holds the wording the commands print: each constant pairs a Polish text with its English one, in
 * that order, and a command picks one with In(context.language). Where a text has %1, %2 and so
 * on, Format fills them by number, so both languages must give a number the same meaning, though
 * they may place the numbers in a different order. The finished text then travels in a Failure or
 * UsageError, as RunDecode and RunDump show. The help texts also restate limits and rules that the
 * commands carry out in code, so a change of behaviour needs a change in both languages here.
 */
#include "cli/messages.h"

namespace vexil::cli {

// --- the program -------------------------------------------------------------------------------

const Message kProgramHelpHead{
    R"(Użycie: vexil-cli POLECENIE ARGUMENTY... [OPCJE]
Polecenia edytora Vexil dla skryptów: te same tablice, ten sam format zrzutu i te same bajty co okno.

Polecenia:
)",
    R"(Usage: vexil-cli SUBCOMMAND ARGUMENTS... [OPTIONS]
The Vexil editor's commands for scripts: the same tables, the same dump format and the same bytes
as the window.

Subcommands:
)",
};

// The text opens with a line break, so a blank line parts it from whatever was printed before it.
// In a raw string every line break and leading space is output, which is why these lines can't be
// indented to fit the code, and a closing parenthesis directly followed by a double quote would
// end the text early. The three number forms name the same value: 4096, 0x1000 and 1000h; without
// the prefix or the h, 1000 is one thousand.
const Message kProgramHelpTail{
    R"(
Liczby: dziesiętnie (4096), szesnastkowo z przedrostkiem 0x (0x1000) lub z końcowym h (1000h).
Tablica: --table PLIK (-t), inaczej tablica obok pliku ROM (ta sama nazwa z .tbl), inaczej
wbudowana tablica ASCII. Plik tablicy w UTF-8 (ze znacznikiem BOM albo poprawny UTF-8 z bajtami
od 80h) lub w Windows-1250; klucze małymi lub wielkimi literami; dowolnie wiele wpisów. Zakładki
ponad 20 są pomijane, a jedna linia na standardowym wyjściu błędów podaje ich liczbę i linie.
Zrzut jest zapisywany w kodowaniu tablicy.
Kodowanie terminala: --encoding utf8|cp1250; domyślnie utf8, gdy locale używa UTF-8. Znak, którego
nie ma w Windows-1250, cp1250 wypisuje jako "?".
Komunikaty po angielsku, gdy LC_ALL, LC_MESSAGES lub LANG zaczyna się od "en", inaczej po polsku.
Kod wyjścia: 0 sukces, 1 odmowa lub błąd, 2 błąd użycia.

  vexil-cli POLECENIE --help   opis polecenia
  vexil-cli --version          wersja programu
)",
    R"(
Numbers: decimal (4096), hex with the prefix 0x (0x1000) or a trailing h (1000h).
Table: --table FILE (-t), else the table beside the ROM (the same name with .tbl), else the
built-in ASCII table. A table file in UTF-8 (with the byte-order mark, or well-formed UTF-8 with
bytes from 80h) or in Windows-1250; keys in either letter case; any number of entries. Bookmarks
past the 20th are left out, and one line on standard error gives their count and lines.
The dump is written in the table's encoding.
Terminal encoding: --encoding utf8|cp1250; utf8 by default when the locale uses UTF-8. A character
that Windows-1250 lacks, cp1250 prints as "?".
Messages in English when LC_ALL, LC_MESSAGES or LANG begins with "en", else in Polish.
Exit status: 0 success, 1 a refusal or an error, 2 a usage error.

  vexil-cli SUBCOMMAND --help   the subcommand's help
  vexil-cli --version           the program's version
)",
};

// Carries its own line break, unlike the error texts below, so whoever prints it adds none. Both
// languages are the same on purpose of form: the pair must be complete even where nothing is
// translated.
const Message kVersionText{"vexil-cli %1\n", "vexil-cli %1\n"};

// --- usage errors ------------------------------------------------------------------------------

const Message kNoSubcommand{"brak polecenia", "no subcommand given"};
// %1 is the word as typed. The quotes around it belong to the message, so an argument passed in
// with quotes of its own would show them twice.
const Message kUnknownSubcommand{"nieznane polecenie '%1'", "unknown subcommand '%1'"};
// The text adds no dashes, so %1 has to bring them, as in "unknown option '--foo'". The messages
// for script further down differ: they write the "--" themselves and take the bare name.
const Message kUnknownOption{"nieznana opcja '%1'", "unknown option '%1'"};
// Concerns options whose value a command reads with Value, such as output in RunDump and RunInsert
// or from in RunFind.
const Message kOptionNeedsValue{"opcja '%1' wymaga wartości", "option '%1' needs a value"};
// The counterpart of the message above, for plain switches such as line, rows, hex, first and
// all-lines: the commands ask just whether they are present, with Has, so a value given to one
// would have no reader.
const Message kOptionTakesNoValue{"opcja '%1' nie przyjmuje wartości",
                                  "option '%1' takes no value"};
// RunDecode and RunDump read positional[0] to positional[2], and RunFind, RunPointer and RunInsert
// the first two, without counting them. The count therefore has to be settled before a command
// runs.
const Message kTooFewArguments{"za mało argumentów", "too few arguments"};
// Unlike too few arguments, this case has a word to point at, so %1 quotes it.
const Message kTooManyArguments{"za dużo argumentów: '%1'", "too many arguments: '%1'"};
// The accepted forms are repeated here from the program help, and both must change together. A hex
// number without its mark fails: "1F00" has neither 0x nor h, while 0x1F00 and 1F00h are both
// 7936.
const Message kNotANumber{"'%1' nie jest liczbą (dziesiętnie, 0x... lub ...h)",
                          "'%1' is not a number (decimal, 0x... or ...h)"};
// The two names in parentheses are the values that --encoding takes in the help texts. A further
// encoding would have to be added here and in each help text that lists utf8|cp1250.
const Message kUnknownEncoding{"nieznane kodowanie '%1' (utf8 lub cp1250)",
                               "unknown encoding '%1' (utf8 or cp1250)"};
// RunFind goes on with its search text as UTF-8, passing it to Utf8ToEncoded for the table's
// encoding, so text that is not well formed has to be turned away before that step.
const Message kNotUtf8{"'%1' nie jest poprawnym tekstem UTF-8", "'%1' is not valid UTF-8"};
// Quotes a single character, where the message above quotes a whole argument: the text is valid,
// but one character has no code in the target encoding.
const Message kNotInCp1250{"znaku '%1' nie ma w Windows-1250",
                           "Windows-1250 has no character '%1'"};
// %1 is the command up to the option, so "vexil-cli find" gives "try 'vexil-cli find --help'". The
// text supplies the space and --help.
const Message kTryHelp{"spróbuj '%1 --help'", "try '%1 --help'"};
// A bare noun phrase without a capital or a full stop, so that it can take its place inside a
// longer line where a file's name could also stand.
const Message kStandardOutput{"standardowe wyjście", "standard output"};
// %1 is the reason for the failure. The sentence has no full stop after it, so a reason that
// brings its own doesn't end in two.
const Message kOutputFailed{"Zapis nie powiódł się: %1", "Writing failed: %1"};
// Concerns cp1250 output: UTF-8 can write every Unicode character, so the advice to use --encoding
// utf8 does bring the lost ones back. A printed "?" alone can't tell a replaced character from a
// real question mark, which is why it needs a message of its own.
const Message kStandInsText{
    "Znaki wypisane jako \"?\", bo nie ma ich w Windows-1250: %1 (--encoding utf8 pokazuje je).",
    "Characters printed as \"?\" because Windows-1250 lacks them: %1 (--encoding utf8 shows them).",
};

// %1 is the count and %2 the list of their lines. The limit of 20 is written into the text, not
// passed in, and stands also in the message below and in the program help; a new limit means
// changing them all, in both languages.
const Message kLinesLeftOutSummary{
    "Pominięte zakładki: %1 (linie %2). Tablica mieści 20 zakładek.",
    "Bookmarks left out: %1 (lines %2). A table holds 20 bookmarks.",
};

// The wording for one bookmark, without a line or a count in the text, where the summary above
// covers all of them at once. The 21st bookmark is the first it can apply to.
const Message kBookmarkLeftOut{
    "Zakładka pominięta: tablica ma już 20 zakładek.",
    "Bookmark left out: the table already holds 20 bookmarks.",
};

// --- decode ------------------------------------------------------------------------------------

const Message kDecodeSummary{
    "tekst bajtów ROM-u przez tablicę, jak w kolumnie tekstu",
    "the text of ROM bytes through the table, as the text column shows it",
};

// Rows are counted from OFFSET itself, not from a multiple of 16: RunDecode hands DecodeRows a
// pointer to that byte. OFFSET 0x1234 with LENGTH 40 gives rows of 16, 16 and 8 bytes, starting at
// 0x1234, 0x1244 and 0x1254. The cut at the end is the std::min there: in a file of 0x8000 bytes,
// OFFSET 0x7FF8 with LENGTH 100 shows 8 bytes. With --line one line break is added after the whole
// text.
const Message kDecodeHelp{
    R"(Użycie: vexil-cli decode ROM ADRES DŁUGOŚĆ [--line] [-t TABLICA] [--encoding KOD]
Wypisuje tekst, który kolumna tekstu okna pokazuje dla DŁUGOŚĆ bajtów od ADRES: wiersze po 16
bajtów od ADRES, jeden wiersz w linii ("#" za bajt bez wpisu). Długość za końcem pliku jest
przycinana do końca; ADRES na końcu pliku lub dalej to odmowa.

Opcje:
  --line                 cały zakres jako jeden tekst, bez podziału na wiersze
  -t, --table PLIK       tablica znaków (domyślnie tablica obok ROM-u lub ASCII)
  --encoding utf8|cp1250 kodowanie wypisywanego tekstu
  -h, --help             ten opis
)",
    R"(Usage: vexil-cli decode ROM OFFSET LENGTH [--line] [-t TABLE] [--encoding ENC]
Prints the text that the window's text column shows for LENGTH bytes from OFFSET: rows of 16
bytes from OFFSET, one row per line ("#" for a byte no entry covers). A length past the end of the
file is cut at the end; an OFFSET at or past the end is refused.

Options:
  --line                 the whole range as one text, not cut into rows
  -t, --table FILE       the character table (default: the table beside the ROM, or ASCII)
  --encoding utf8|cp1250 the encoding of the text printed
  -h, --help             this help
)",
};

// RunDecode passes the offset in hex and the size in decimal. An offset equal to the size is
// refused too, since the last byte stands one before it: in a file of 32768 bytes, 0x8000 is
// outside and 0x7FFF is the last that works. The check also keeps the subtraction of the offset
// from the size from wrapping round.
const Message kOffsetOutside{
    "Adres %1 leży poza plikiem ROM (%2 bajtów).",
    "The offset %1 lies outside the ROM file (%2 bytes).",
};

// --- dump --------------------------------------------------------------------------------------

const Message kDumpSummary{
    "zrzut zakresu do pliku tekstowego, jak \"Zrzucaj...\" okna",
    "a dump of a range to a text file, as the window's \"Zrzucaj...\"",
};

// The marks go to whole rows, unlike decode's. RowOf divides an offset by 16, so START 0x1234 and
// END 0x1250 become rows 0x123 and 0x125, the bytes 0x1230 to 0x125F. Those 3 rows still make one
// block of 20 rows. With --rows the numbers are taken as rows without the division, so 0x123 then
// means what 0x1234 means without it.
const Message kDumpHelp{
    R"(Użycie: vexil-cli dump ROM START KONIEC [--rows] [-o PLIK] [-t TABLICA]
Zapisuje dokładnie ten plik, który zapisuje zrzut okna: nagłówek z zakresem, tyle bloków po 20
wierszy, ile obejmuje każdy zaznaczony wiersz (ostatni może sięgać za znacznik końca; za końcem
pliku nic nie jest czytane), i <END>. START i KONIEC to znaczniki, które okno ustawia kursorem
na tych bajtach: początek wiersza bajtu START i ostatni bajt wiersza bajtu KONIEC. Zrzut jest
w kodowaniu tablicy (UTF-8 lub Windows-1250), jakiekolwiek jest kodowanie terminala. Bez -o zrzut
idzie na standardowe wyjście.

Opcje:
  --rows                 START i KONIEC to numery wierszy (po 16 bajtów), nie adresy
  -o, --output PLIK      zapisuje zrzut do PLIK (bezpiecznie, nazwa taka, jak podana)
  -t, --table PLIK       tablica znaków (domyślnie tablica obok ROM-u lub ASCII)
  -h, --help             ten opis
)",
    R"(Usage: vexil-cli dump ROM START END [--rows] [-o FILE] [-t TABLE]
Writes exactly the file that the window's dump writes: the header with the range, as many blocks
of 20 rows as cover every marked row (the last may run past the end mark; nothing is read past the
end of the file), and <END>. START and END are the marks that the window sets with the cursor on
those bytes: the start of START's row and the last byte of END's row. The dump is in the table's
encoding (UTF-8 or Windows-1250), whatever the terminal's. Without -o the dump goes to standard
output.

Options:
  --rows                 START and END are row numbers (of 16 bytes), not offsets
  -o, --output FILE      writes the dump to FILE (safely, under the name as given)
  -t, --table FILE       the character table (default: the table beside the ROM, or ASCII)
  -h, --help             this help
)",
};

// Can arise with --rows alone: an offset divided by 16 is at most 0x0FFFFFFF, the last row RowOf
// accepts. The last byte of that row is 0xFFFFFFFF; row 0x10000000 would begin at 0x100000000,
// which 32 bits can't hold. %1 is the argument as typed, not the parsed value.
const Message kRowTooLarge{"numer wiersza %1 jest za duży", "row number %1 is too large"};

// --- insert ------------------------------------------------------------------------------------

const Message kInsertSummary{
    "wstawienie pliku zrzutu do ROM-u, jak \"Wstaw z pliku...\" okna",
    "the insert of a dump file into the ROM, as the window's \"Wstaw z pliku...\"",
};

// The promise that a refusal writes nothing rests on the order in RunInsert: PlanInsert works out
// the bytes, its result is checked, and only then does WriteBytes change the image and a save
// follow. The room is counted in whole blocks, so a header range of 3 rows still takes up to 20
// rows, 320 bytes. With -o the changed image is saved to the other file and the ROM on disk is
// left alone.
const Message kInsertHelp{
    R"(Użycie: vexil-cli insert ROM ZRZUT [-o PLIK] [--all-lines] [-t TABLICA]
Wstawia pierwszą linię tekstu pliku ZRZUT przez tablicę od adresu startu z jego nagłówka, jak
"Wstaw z pliku..." okna, z tymi samymi odmowami. Plik jest czytany w kodowaniu tablicy (w tablicy
UTF-8 znak UTF-8 to jeden znak). Znak lub <#nazwa>, których nie zapisuje żaden wpis tablicy, albo <$..> bez dwóch cyfr szesnastkowych to odmowa z numerem linii i kolumny; tekst
dłuższy niż zakres z nagłówka w całych blokach po 20 wierszy to odmowa z liczbą bajtów nadmiaru.
Wszystkie bajty są wyliczane przed zapisem: przy odmowie nic nie jest zapisywane. ROM jest
zapisywany bezpiecznie, w miejscu albo do -o.

Opcje:
  --all-lines            wstawia też dalsze linie tekstu, jedna po drugiej od adresu startu, aż
                         do linii z <END> (dla zrzutu z kilku bloków)
  -o, --output PLIK      zapisuje wynik do PLIK; ROM zostaje bez zmian
  -t, --table PLIK       tablica znaków (domyślnie tablica obok ROM-u lub ASCII)
  -h, --help             ten opis
)",
    R"(Usage: vexil-cli insert ROM DUMP [-o FILE] [--all-lines] [-t TABLE]
Inserts the first text line of the file DUMP through the table from the start offset of its
header, as the window's "Wstaw z pliku..." does, with the same refusals. The file is read in the
table's encoding (in a UTF-8 table a UTF-8 character is one character). A character or <#name>
that no table entry writes, or <$..> without two hex digits, is refused with its line and column;
text longer than the header's range in whole blocks of 20 rows is refused with the excess in bytes.
Every byte is worked out before anything is written: a refusal writes nothing. The ROM is written
safely, in place or to -o.

Options:
  --all-lines            inserts the text lines after the first too, one after another from the
                         start offset, up to the line with <END> (for a dump of several blocks)
  -o, --output FILE      writes the result to FILE; the ROM stays as it is
  -t, --table FILE       the character table (default: the table beside the ROM, or ASCII)
  -h, --help             this help
)",
};

// --- find, pointer, relsearch, table -----------------------------------------------------------

const Message kFindSummary{
    "wyszukiwanie tekstu przez tablicę lub bajtów szesnastkowo",
    "a search for text through the table, or for hex bytes",
};

// With --hex RunFind doesn't load a table, so -t has no effect on the search. By the digit rule,
// "81 40" is not the bytes 81 40: its pairs are "81" and " 4", with the space counted as 0, and
// the last 0 has no partner, which leaves 81 04. In the same way "8a" means 80. Finding nothing
// gives exit status 1 through PrintPlaces, the same status as a refusal, so a script tells them
// apart by the message.
const Message kFindHelp{
    R"(Użycie: vexil-cli find ROM TEKST [--hex] [--first] [--from ADRES] [-t TABLICA]
Wypisuje każde miejsce TEKST w pliku ROM (także nakładające się), jedno w linii: adres
szesnastkowo i dziesiętnie. TEKST jest kodowany przez jednobajtowe wpisy tablicy, jak
w wyszukiwaniu okna (w tablicy UTF-8 znak UTF-8 to jeden znak); tekst ze znakiem, który ma tylko
dłuższy wpis (kanji wpisu dwubajtowego), jest kodowany znak po znaku, każdy kluczem pierwszego
wpisu jedno-, dwu-, trzy- lub czterobajtowego o tym tekście; znak bez wpisu jest błędem (kod
wyjścia 1, nic nie jest szukane). Kod
wyjścia 1, gdy nic nie znaleziono. TEKST zaczynający się od "-" podaje się po "--":
vexil-cli find gra.gb -- -abc

Opcje:
  --hex                  TEKST to pary cyfr szesnastkowych ("8140"), brane jak w oknie: tylko
                         0-9 i A-F są cyframi, inny znak (mała litera, spacja) liczy się jako 0,
                         ostatnia cyfra bez pary jest pomijana
  --first                tylko pierwsze miejsce
  --from ADRES           szuka od ADRES
  -t, --table PLIK       tablica znaków (domyślnie tablica obok ROM-u lub ASCII)
  --encoding utf8|cp1250 kodowanie argumentu TEKST
  -h, --help             ten opis
)",
    R"(Usage: vexil-cli find ROM TEXT [--hex] [--first] [--from OFFSET] [-t TABLE]
Prints every place of TEXT in the ROM (overlapping ones too), one per line: the offset in hex and
in decimal. TEXT is encoded through the table's one-byte entries, as the window's search does (in
a UTF-8 table a UTF-8 character is one character); a text with a character that only a longer
entry has (a kanji of a two-byte entry) is encoded character by character, each the key of the
first one-, two-, three- or four-byte entry whose text it is; a character no entry covers is an
error (exit status 1, nothing is searched for). Exit status 1
when nothing is found. A TEXT that begins with "-" follows "--":
vexil-cli find game.gb -- -abc

Options:
  --hex                  TEXT is hex digit pairs ("8140"), taken as the window takes them: only
                         0-9 and A-F are digits, any other character (a lowercase letter, a
                         space) counts 0, a last digit without a pair is ignored
  --first                only the first place
  --from OFFSET          searches from OFFSET on
  -t, --table FILE       the character table (default: the table beside the ROM, or ASCII)
  --encoding utf8|cp1250 the encoding of the argument TEXT
  -h, --help             this help
)",
};

// The width is part of the command's meaning: wider pointers are described to script with width=,
// not searched for here.
const Message kPointerSummary{
    "16-bitowe wskaźniki do adresu",
    "the 16-bit pointers to an offset",
};

// Offset 0x1F8A0 keeps just F8A0 and is looked for as the bytes A0 F8; 0x2F8A0 gives the same
// bytes and so the same hits. RunPointer shares PrintPlaces with find, which brings --first, the
// line format and exit status 1 for no hits. It passes 0 as the start, so the search covers the
// ROM from its first byte.
const Message kPointerHelp{
    R"(Użycie: vexil-cli pointer ROM ADRES [--first]
Wypisuje każde miejsce 16-bitowego wskaźnika do ADRES (młodszy bajt, potem starszy), jak
wyszukiwanie wskaźnika okna, jedno w linii: adres szesnastkowo i dziesiętnie. Liczy się tylko
16 młodszych bitów ADRES. Kod wyjścia 1, gdy nic nie znaleziono.

Opcje:
  --first                tylko pierwsze miejsce
  -h, --help             ten opis
)",
    R"(Usage: vexil-cli pointer ROM OFFSET [--first]
Prints every place of the 16-bit pointer to OFFSET (its low byte, then the byte above it), as the
window's pointer search looks for it, one per line: the offset in hex and in decimal. Only the
low 16 bits of OFFSET count. Exit status 1 when nothing is found.

Options:
  --first                only the first place
  -h, --help             this help
)",
};

// Relative means that the differences between neighbouring letters are compared, not the codes
// themselves, which is how a word can be found before any table exists.
const Message kRelsearchSummary{
    "wyszukiwanie względne słowa o nieznanym kodowaniu",
    "the relative search for a word of unknown encoding",
};

// Modulo 256 lets a match run over the end of the byte range: ABC has steps of 1 and 1, so it fits
// 41 42 43 and also FF 00 01. The letters' steps come from their Windows-1250 codes, whatever
// encoding the argument was typed in. The count for more than 31 places goes to standard error so
// that standard output holds nothing but hit lines. The number 31 is written into both texts.
const Message kRelsearchHelp{
    R"(Użycie: vexil-cli relsearch ROM SŁOWO [--alphabet] [--encoding KOD]
Wypisuje każde miejsce, w którym bajty różnią się tak jak sąsiednie litery SŁOWA (modulo 256),
jedno w linii: adres szesnastkowo i dziesiętnie; spacja pasuje do każdego bajtu. Wszystkie
miejsca, nie tylko 31 jak w oknie; gdy jest ich więcej niż 31, ich liczba idzie na standardowe
wyjście błędów. Kod wyjścia 1, gdy nic nie znaleziono. SŁOWO zaczynające się od "-" podaje się
po "--": vexil-cli relsearch gra.gb -- -abc

Opcje:
  --alphabet             wypisuje zamiast tego alfabet, który okno buduje z pierwszego miejsca
                         bez wczytanej tablicy, jako linie pliku tablicy (CR LF), do zapisania
                         jako .tbl
  --encoding utf8|cp1250 kodowanie argumentu SŁOWO; jego litery liczą się kodami Windows-1250
  -h, --help             ten opis
)",
    R"(Usage: vexil-cli relsearch ROM WORD [--alphabet] [--encoding ENC]
Prints every place where the bytes differ as the neighbouring letters of WORD do (modulo 256),
one per line: the offset in hex and in decimal; a space matches any byte. Every place, not only
the window's 31; when there are more than 31, their count goes to standard error. Exit status 1
when nothing is found. A WORD that begins with "-" follows "--":
vexil-cli relsearch game.gb -- -abc

Options:
  --alphabet             prints instead the alphabet that the window builds from the first
                         place when no table is loaded, as table file lines (CR LF), to be saved
                         as a .tbl
  --encoding utf8|cp1250 the encoding of the argument WORD; its letters count by their
                         Windows-1250 codes
  -h, --help             this help
)",
};

const Message kTableSummary{
    "sprawdzenie pliku tablicy",
    "a check of a table file",
};

// The report and the findings go to different streams, so a script can keep one without the other.
// Findings alone don't change the exit status; --strict is what turns them into a 1, for use as a
// check in a build.
const Message kTableHelp{
    R"(Użycie: vexil-cli table TABLICA [--strict] [--encoding KOD]
Wypisuje nazwę tablicy, kody, liczby wpisów według długości klucza i zakładki; na standardowe
wyjście błędów każdą uwagę z numerem linii: linie pominięte i dlaczego, wpisy, które nigdy nie
pasują do bajtu lub nigdy nie są osiągane, teksty wspólne dla kilku kluczy, nazwy i kody
zastąpione przez późniejsze linie, linie "/" i "*" bez "=" na drugim miejscu, znacznik UTF-8
w pliku, który nie jest poprawnym UTF-8.

Opcje:
  --strict               kod wyjścia 1, gdy jest jakakolwiek uwaga
  --encoding utf8|cp1250 kodowanie wypisywanych tekstów
  -h, --help             ten opis
)",
    R"(Usage: vexil-cli table TABLE [--strict] [--encoding ENC]
Prints the table's name, the codes, the counts of entries by key length and the bookmarks; on
standard error each finding with its line: the lines left out and why, the entries that never
match a byte or are never reached, texts that several keys share, names and codes that later
lines replace, "/" and "*" lines without "=" as their second character, a UTF-8 byte-order mark
in a file that is not valid UTF-8.

Options:
  --strict               exit status 1 when there is any finding
  --encoding utf8|cp1250 the encoding of the texts printed
  -h, --help             this help
)",
};

// The report of `table`.
const Message kTableName{"Nazwa: %1", "Name: %1"};
// The "*" in parentheses is the character that begins such a line in the table file, so a reader
// can find the line the report speaks of.
const Message kTableLineBreakCode{"Kod końca linii (*): %1", "Line break code (*): %1"};
// The "/" line. It matters beyond this report, since script takes it as the default end code when
// --end is not given.
const Message kTableEndCode{"Kod końca (/): %1", "End code (/): %1"};
// Has parentheses so that an absent value can't be taken for text from the table file, such as a
// table whose name really is "none".
const Message kTableNone{"(brak)", "(none)"};
// %1 is the key's length in bytes and %2 the count: 2 and 140 read as "Entries with 2-byte keys:
// 140". The order of the two matters, since both are plain numbers and a swap would still read
// well.
const Message kTableEntries{"Wpisy z kluczem %1-bajtowym: %2", "Entries with %1-byte keys: %2"};
const Message kTableBookmarks{"Zakładki: %1", "Bookmarks: %1"};
// The form with a bare count; the message with the same opening among the findings adds the list
// of lines.
const Message kTableLinesLeftOut{"Linie pominięte: %1", "Lines left out: %1"};
const Message kTableFindings{"Uwagi: %1", "Findings: %1"};

// Its findings; entry findings follow the entry as the file writes it.
const Message kTableLineLength{
    "Linia pominięta: jej długość to %1, a linia tablicy ma od 2 do 127 znaków.",
    "Line ignored: its length is %1, and a table line has 2 to 127 characters.",
};
// The line's length is in order but its shape fits none of the four kinds a table file holds. The
// wrong length has a message of its own, which names the length found.
const Message kTableNoForm{
    "Linia pominięta: nie jest wpisem, zakładką, nazwą ani kodem.",
    "Line ignored: it is no entry, bookmark, name or code.",
};
// The entry is kept apart from the ignored lines: it has the form of an entry, but a key such as
// "G1" names no byte, so decoding can't arrive at it.
const Message kTableNeverMatches{
    "Nigdy nie pasuje do bajtu: klucz ma znaki inne niż cyfry szesnastkowe 0-9, A-F i a-f.",
    "Never matches a byte: the key holds characters other than the hex digits 0-9, A-F and a-f.",
};
// Among entries with equal keys the earlier one wins, so the finding belongs to the later entry
// and %1 names the earlier line. Names and codes work the other way round, as the next two
// messages say.
const Message kTableNeverReached{
    "Nigdy nie jest osiągany: wpis z linii %1 ma już ten klucz.",
    "Never reached: the entry of line %1 already takes this key.",
};
// Here the last one wins: the finding stands at the earlier name, and %2 points forward to the
// line that took over.
const Message kTableNameReplaced{
    "Nazwa [%1] zastąpiona nazwą z linii %2.",
    "The name [%1] is replaced by the name of line %2.",
};
const Message kTableCodeReplaced{
    "Kod %1=%2 zastąpiony kodem z linii %3.",
    "The code %1=%2 is replaced by the code of line %3.",
};
// Adds the lines to the count, so that the reader can go to them; %2 is a finished list, put
// inside the parentheses as it is.
const Message kTableLinesLeftOutAt{
    "Linie pominięte: %1 (linie %2)",
    "Lines left out: %1 (lines %2)",
};
// Adjacent string literals join into one, so the space before each closing quote is needed to keep
// words apart. Only the comma after the second piece separates Polish from English; without it all
// four pieces would become a single text. The mark decides the encoding even when later bytes
// contradict it, and %1 helps to find the first of those.
const Message kTableByteOrderMark{
    "Plik zaczyna się znacznikiem UTF-8, ale nie jest poprawnym UTF-8 (pierwsze takie bajty w "
    "linii %1): tablica jest czytana jako UTF-8, a bajty spoza UTF-8 zostają, jakie są.",
    "The file begins with the UTF-8 byte-order mark but is not valid UTF-8 (the first such bytes "
    "on line %1): the table is read as UTF-8, and bytes that are no UTF-8 stay as they are.",
};
// A code line is a sign, a "=" and the value, and the second character is skipped whatever it is.
// So "/FF" loses its first F and is read as the code F, though FF was likely meant. %1 is the
// sign, %2 the value as read and %3 the value with the skipped character.
const Message kTableCodeSecondCharacter{
    "Kod %1 czytany jako %2: drugi znak linii nie jest \"=\" i zostaje pominięty; chodziło "
    "pewnie o klucz %3.",
    "The code %1 is read as %2: the line's second character is no \"=\" and is passed over; "
    "the key %3 was likely meant.",
};
// Decoding works with such entries, but the way back is ambiguous: several keys write the same
// text and the insert has to choose one. The finding is attached to the entry it chooses, so "this
// entry" in the text is the first of those listed in %1. Bytes that came from another of the keys
// can thus change after a dump and an insert.
const Message kTableSharedText{
    "Ten sam tekst mają wpisy z linii %1; wstawianie zapisuje klucz tego wpisu, pierwszego w "
    "tablicy.",
    "The entries of lines %1 have the same text; the insert writes this entry's key, the first "
    "in the table.",
};

// --- script ------------------------------------------------------------------------------------

const Message kScriptSummary{
    "skrypt przez tablice wskaźników: zrzut tekstów i wstawienie tłumaczenia",
    "a script through pointer tables: the strings dumped, a translation inserted",
};

// In the example, base is added to the stored value: 0x0801F8A0 with base=-0x08000000 is file
// offset 0x1F8A0. The 200 pointers of 4 bytes from 0x1F000 take 800 bytes, so end=0x1F31F, the
// table's last byte, would say the same as count=200. The default stride is the width; a larger
// one skips bytes between pointers. The rules in these texts are enforced through the refusals
// below, and the two should be changed together.
const Message kScriptHelp{
    R"(Użycie: vexil-cli script dump ROM --pointers OPIS [-t TABLICA] [--end HH[,HH...]] [-o PLIK]
       vexil-cli script insert ROM SKRYPT --pointers OPIS [--space START-KONIEC]... [--check]
                 [--fill HH] [-o PLIK] [-t TABLICA] [--end HH[,HH...]] [--encoding KOD]
dump zapisuje skrypt tekstów, które wskazują tablice wskaźników: każdy tekst od miejsca, które
wskazuje wskaźnik, do kodu końca włącznie, przez tablicę w formach zrzutu (<$HH>, <#tekst>,
<!tekst>), za linią etykiety z numerem wskaźnika, jego adresem i adresem tekstu:
  @12 at 0x1F024 -> 0x1F8A0
  Ala ma kota.<$00>
Tekst wskazywany przez kilka wskaźników jest zapisany raz, a jego etykieta podaje każdy z nich
("@13 at 0x1F026, 40 at 0x1F070 -> 0x1F8C2"). Skrypt jest w kodowaniu tablicy, linie CR LF; tekst
może ciągnąć się przez kilka linii (są łączone), linia "@#" to komentarz, a tekst zaczynający się
od "@" zapisuje się jako "@@".
insert koduje każdy tekst przez tablicę (formy zrzutu i zwykły tekst przez wpisy każdej długości,
najmniej bajtów), sprawdza, że bajty czytają się z powrotem jako ten sam tekst, układa teksty
w miejscu starych tekstów i w każdym zakresie --space, w kolejności skryptu, i zapisuje wskaźniki
do nowych miejsc. Tekst taki, jak zrzucony, zostaje na swoim miejscu: niezmieniony skrypt daje
ten sam ROM. Tekst bez miejsca (o ile bajtów go brakuje), znak bez wpisu, tekst, który czyta się
inaczej, wskaźnik poza ROM-em: każdy problem jest podany z plikiem i linią, i nic nie jest
zapisywane.

OPIS: sam opis, gdy słowo zawiera "=", inaczej nazwa pliku opisu: jedna tablica wskaźników
w linii (albo oddzielone ";"), słowa klucz=wartość, "#" zaczyna komentarz:
  at=ADRES               adres pierwszego wskaźnika (wymagany)
  count=N albo end=ADRES liczba wskaźników albo ostatni bajt tablicy
  width=2|3|4            bajty wskaźnika (2)
  order=little|big       kolejność bajtów (little)
  stride=N               bajty od wskaźnika do następnego (szerokość)
  map=linear|lorom|hirom linear: adres w pliku = wartość + base; lorom, hirom: Super Nintendo
  base=LICZBA            dodawana do adresu, może być ujemna (0); GBA: base=-0x08000000
  bank=LICZBA            lorom i hirom ze wskaźnikami 2-bajtowymi: ich bank (bank=0xC1)
Liczby dziesiętnie, 0x..., $... lub ...h. Wskaźniki są numerowane od 0 przez kolejne tablice.
Przykład: --pointers "at=0x1F000 count=200 width=4 base=-0x08000000"

Opcje:
  --pointers OPIS        tablice wskaźników (wymagane)
  --end HH[,HH...]       kody końca, każdy z 1 do 4 bajtów (domyślnie kod "/" tablicy)
  -t, --table PLIK       tablica znaków (domyślnie tablica obok ROM-u lub ASCII)
  -o, --output PLIK      dump: skrypt do PLIK (inaczej na standardowe wyjście); insert: zmieniony
                         obraz do PLIK, ROM zostaje bez zmian
  --space START-KONIEC   insert: jeszcze jeden wolny zakres, KONIEC to jego ostatni bajt; można
                         powtarzać
  --fill HH              insert: HH w bajtach starych tekstów, których nie zajmuje już żaden
                         tekst (domyślnie zostają, jakie były)
  --check                insert: nic nie zapisuje, wypisuje stare i nowe miejsce i długość
                         każdego tekstu oraz pozostałe miejsce
  --encoding utf8|cp1250 insert: kodowanie tekstów w komunikatach
  -h, --help             ten opis
)",
    R"(Usage: vexil-cli script dump ROM --pointers DESCRIPTION [-t TABLE] [--end HH[,HH...]]
                 [-o FILE]
       vexil-cli script insert ROM SCRIPT --pointers DESCRIPTION [--space START-END]...
                 [--check] [--fill HH] [-o FILE] [-t TABLE] [--end HH[,HH...]] [--encoding ENC]
dump writes the script of the strings that the pointer tables point at: each string from the
place its pointer names up to and including its end code, through the table in the dump's forms
(<$HH>, <#text>, <!text>), after a label line with the pointer's number, its offset and the
string's offset:
  @12 at 0x1F024 -> 0x1F8A0
  Ala ma kota.<$00>
A string that several pointers name is written once, and its label names each of them
("@13 at 0x1F026, 40 at 0x1F070 -> 0x1F8C2"). The script is in the table's encoding, CR LF lines;
a text may run over several lines (they are joined), a line "@#" is a comment, and a text that
begins with "@" is written "@@".
insert encodes every text through the table (the dump's forms, and plain text through entries of
every length, the fewest bytes), checks that the bytes read back as the same text, lays the
strings out in the old strings' space and in every --space range, in script order, and writes the
pointers to the new places. A text left as dumped keeps its place: an unchanged script gives the
same ROM. A string with no room (by how many bytes), a character no entry writes, a text that
reads back otherwise, a pointer outside the ROM: each problem is named with its file and line,
and nothing is written.

DESCRIPTION: the description itself when the word holds "=", else the name of a description
file: one pointer table a line (or separated by ";"), words key=value, "#" begins a comment:
  at=OFFSET              the first pointer's offset (required)
  count=N or end=OFFSET  the number of pointers, or the table's last byte
  width=2|3|4            bytes per pointer (2)
  order=little|big       byte order (little)
  stride=N               bytes from one pointer to the next (the width)
  map=linear|lorom|hirom linear: file offset = value + base; lorom, hirom: Super Nintendo
  base=NUMBER            added to the address, may be negative (0); GBA: base=-0x08000000
  bank=NUMBER            lorom and hirom with 2-byte pointers: their bank (bank=0xC1)
Numbers decimal, 0x..., $... or ...h. Pointers are numbered from 0 through the tables in turn.
Example: --pointers "at=0x1F000 count=200 width=4 base=-0x08000000"

Options:
  --pointers DESCRIPTION the pointer tables (required)
  --end HH[,HH...]       the end codes, 1 to 4 bytes each (default: the table's "/" code)
  -t, --table FILE       the character table (default: the table beside the ROM, or ASCII)
  -o, --output FILE      dump: the script to FILE (else standard output); insert: the changed
                         image to FILE, the ROM stays as it is
  --space START-END      insert: one more free range, END its last byte; may be repeated
  --fill HH              insert: HH over the old strings' bytes that no string takes now
                         (default: they keep what they held)
  --check                insert: writes nothing, prints each string's old and new place and
                         length and the space left
  --encoding utf8|cp1250 insert: the encoding of texts in messages
  -h, --help             this help
)",
};

// The word after script chooses between two jobs with different arguments, so it is checked as a
// name of its own and not taken for a ROM file.
const Message kScriptUnknownAction{"nieznane działanie '%1' (dump lub insert)",
                                   "unknown action '%1' (dump or insert)"};
// The text writes the "--", so %1 is the bare name, such as space, fill or check. Dump reads the
// ROM and places no strings, which leaves those options without meaning there.
const Message kScriptInsertOnly{"opcja '--%1' należy do script insert",
                                "option '--%1' belongs to script insert"};
// A second --pointers would leave it open which one counts. The hint names the way to give several
// tables: one description, with the tables on lines of their own or separated by ";". The option
// --space is different and may be repeated.
const Message kScriptOptionTwice{
    "opcja '--%1' podana dwa razy (kilka tablic wskaźników mieści jeden opis)",
    "option '--%1' given twice (one description holds several pointer tables)"};
const Message kScriptNoPointers{"script wymaga --pointers OPIS",
                                "script needs --pointers DESCRIPTION"};
// Commas part the codes, and the digits of one code stand together: "00,FFFE" is two codes, one of
// 1 byte and one of 2 bytes.
const Message kScriptBadEndCodes{
    "'%1' nie jest listą kodów końca (HH[,HH...], każdy z 1 do 4 bajtów)",
    "'%1' is no list of end codes (HH[,HH...], 1 to 4 bytes each)"};
// END is included, so 0x1000-0x1000 is a range of one byte and 0x1000-0x10FF one of 256. An END
// before START is refused rather than swapped or taken as empty.
const Message kScriptBadRange{
    "'%1' nie jest zakresem START-KONIEC (KONIEC to ostatni bajt, nie przed START)",
    "'%1' is no range START-END (END the last byte, not before START)"};
// HH is two hex digits without a prefix, so "10" means the byte 0x10, or 16, here, while the same
// word as an offset would be ten.
const Message kScriptBadFill{"'%1' nie jest bajtem (HH)", "'%1' is no byte (HH)"};
// Refused rather than ignored: with -o a user expects a file afterwards, and --check would leave
// none.
const Message kScriptCheckWritesNothing{"--check niczego nie zapisuje: nie przyjmuje -o",
                                        "--check writes nothing: it takes no -o"};
// Without an end code there is no way to tell where a string stops, so neither its length nor the
// space it leaves free can be known. The table's "/" line is the default source and --end the
// other.
const Message kScriptNoEndCode{
    "Tablica nie ma kodu końca (linii \"/\"): podaj kody końca przez --end HH[,HH...].",
    "The table has no end code (a \"/\" line): give the end codes with --end HH[,HH...]."};
// Here the table does have a "/" line, but its value can't be turned into bytes; %1 shows that
// value. Using --end gets round it without editing the table.
const Message kScriptEndCodeNotHex{
    "Kod końca tablicy (/) \"%1\" nie jest cyframi szesnastkowymi: podaj kody końca przez --end "
    "HH[,HH...].",
    "The table's end code (/) \"%1\" is no hex digits: give the end codes with --end HH[,HH...]."};
// A prefix: it ends in a space so that a message can follow at once. Many of the messages below
// begin with a small letter or a quote and so read on after it, as in "Column 7: unknown key ...".
const Message kScriptColumn{"Kolumna %1: ", "Column %1: "};

const Message kDescriptionNotAWord{"\"%1\" nie jest słowem klucz=wartość.",
                                   "\"%1\" is no key=value word."};
// The nine keys are listed here and explained in the help of script, so a new key has to be added
// in both places and in both languages.
const Message kDescriptionUnknownKey{
    "nieznany klucz \"%1\" (at, count, end, width, order, stride, map, base, bank).",
    "unknown key \"%1\" (at, count, end, width, order, stride, map, base, bank)."};
// The rule holds for one table. A new line or a ";" begins the next table, where at= and the
// others may appear again.
const Message kDescriptionKeyTwice{"klucz \"%1\" podany dwa razy dla jednej tablicy.",
                                   "the key \"%1\" is given twice for one table."};
// Takes one more form than the numbers on the command line, the prefix $, as the help of script
// says.
const Message kDescriptionBadNumber{"\"%1\" nie jest liczbą (dziesiętnie, 0x..., $... lub ...h).",
                                    "\"%1\" is no number (decimal, 0x..., $... or ...h)."};
const Message kDescriptionBadWidth{"szerokość \"%1\" nie jest 2, 3 ani 4.",
                                   "the width \"%1\" is none of 2, 3 and 4."};
const Message kDescriptionBadOrder{"kolejność bajtów \"%1\" nie jest little ani big.",
                                   "the byte order \"%1\" is neither little nor big."};
const Message kDescriptionBadMapping{"odwzorowanie \"%1\" nie jest linear, lorom ani hirom.",
                                     "the mapping \"%1\" is none of linear, lorom and hirom."};
// Two faults share this text: a value above one byte, such as 0x1C1, and a bank given where it has
// no use. A 3- or 4-byte pointer holds its own bank, and linear has none.
const Message kDescriptionBadBank{
    "bank \"%1\": bank to jeden bajt, tylko dla lorom i hirom ze wskaźnikami 2-bajtowymi.",
    "bank \"%1\": a bank is one byte, only for lorom and hirom with 2-byte pointers."};
// A stride below the width would make neighbouring pointers share bytes: with width=4 and
// stride=2, pointer 1 would begin in the middle of pointer 0, and writing one would spoil the
// other. An equal stride packs them tightly.
const Message kDescriptionBadStride{"odstęp \"%1\" jest mniejszy niż szerokość wskaźnika.",
                                    "the stride \"%1\" is less than the pointer's width."};
const Message kDescriptionNoOffset{"tablica nie ma at= (adresu pierwszego wskaźnika).",
                                   "the table has no at= (its first pointer's offset)."};
// Together with the next message this makes the choice exact: one of count= and end= has to be
// there, and not both, so the two can't contradict each other.
const Message kDescriptionNoCount{"tablica nie ma ani count=, ani end=.",
                                  "the table has neither count= nor end=."};
const Message kDescriptionCountAndEnd{"tablica ma i count=, i end=: podaj jedno z nich.",
                                      "the table has both count= and end=: give one of them."};
// Covers both ways to an empty table. As end= is the last byte itself, a table of one 2-byte
// pointer at 0x1000 has end=0x1001.
const Message kDescriptionZeroCount{
    "tablica nie ma żadnego wskaźnika (count=0 albo end= przed at=).",
    "the table has no pointer (count=0, or end= before at=)."};
// With width=2 and the default stride, at=0x1000 end=0x1005 is 6 bytes, 3 pointers; end=0x1004 is
// 5 bytes and is refused. The usual slip is to give the offset after the table instead of its last
// byte.
const Message kDescriptionEndNotWhole{"od at= do end= nie mieści się całkowita liczba wskaźników.",
                                      "from at= to end= is no whole number of pointers."};
// The reverse of the bank error above. Two bytes hold just the low 16 bits of a 24-bit address, so
// the bank has to come from the description: the value 0x8000 with bank=0xC1 stands for address
// 0xC18000.
const Message kDescriptionBankNeeded{
    "lorom i hirom ze wskaźnikami 2-bajtowymi wymagają bank= (bank=0xC1).",
    "lorom and hirom with 2-byte pointers need bank= (bank=0xC1)."};
// Offsets are 32-bit, so 0xFFFFFFFF is the last byte a table can reach; count and stride can push
// the end past it even when at= itself fits.
const Message kDescriptionTooLarge{"tablica sięga za 4 GiB.", "the table reaches past 4 GiB."};
// The text has no %1: the other table's line has to be the second argument. Shared bytes are
// refused because the insert writes pointers, and a byte that belongs to two of them can't hold
// both values.
const Message kDescriptionOverlap{"tablica ma wspólne bajty z tablicą z linii %2.",
                                  "the table shares bytes with the table of line %2."};
// Reached when the description holds nothing but blank lines and comments, which are no errors by
// themselves.
const Message kDescriptionNoTables{"opis nie podaje żadnej tablicy wskaźników.",
                                   "the description gives no pointer table."};

// The numbers may stand in any order in the text: the size is %3 though it comes first. %1 counts
// through all the tables from 0, so it isn't the place within one table when there are several.
const Message kScriptTableOutside{
    "Tablica wskaźników sięga za koniec obrazu (rozmiar %3): wskaźnik %1 stałby pod %2.",
    "The pointer table reaches past the end of the image (size %3): pointer %1 would stand at "
    "%2."};
// The stored value can't be turned into a file offset at all, so the text gives the raw value and
// the mapping's name, and no target.
const Message kScriptNotAnAddress{
    "Wskaźnik %1 pod %2: jego wartość %3 nie jest adresem ROM-u w odwzorowaniu %4.",
    "Pointer %1 at %2: its value %3 is no ROM address under %4."};
// The value did turn into an offset, %4, but the image ends before it. With base=-0x08000000 the
// value 0x08200000 gives 0x200000, which is outside an image of 0x100000 bytes. Showing both value
// and result helps to spot a wrong base.
const Message kScriptTargetOutside{
    "Wskaźnik %1 pod %2 (wartość %3) wskazuje %4, poza obrazem (rozmiar %5).",
    "Pointer %1 at %2 (value %3) points at %4, outside the image (size %5)."};
// The search for the end has two limits, %4 bytes and the end of the image, so a pointer at data
// that is no text can't pull in the rest of the ROM as one string.
const Message kScriptNoEndCodeAfter{
    "Wskaźnik %1 pod %2 wskazuje tekst pod %3, a za nim nie stoi kod końca w ciągu %4 bajtów ani "
    "przed końcem obrazu.",
    "Pointer %1 at %2 names the string at %3, and no end code follows it within %4 bytes or "
    "before the end of the image."};
// Without a label there is no pointer the text could belong to. The sample label in the message
// has the same form as in the help of script.
const Message kScriptTextBeforeLabel{
    "Tekst przed pierwszą etykietą: każdy tekst stoi za linią swojej etykiety (\"@12 at 0x1F024 "
    "-> 0x1F8A0\").",
    "Text before the first label: each text follows its label line (\"@12 at 0x1F024 -> "
    "0x1F8A0\")."};
// A single "@" at the start of a line announces a label, so a text line such as "@home" ends up
// here; it has to be written "@@home". A line "@#" is a comment and is not read as a label.
const Message kScriptBadLabel{"etykieta nie ma postaci \"@N at ADRES, N at ADRES... -> ADRES\".",
                              "the label is not \"@N at OFFSET, N at OFFSET... -> OFFSET\"."};
// Numbers start at 0, so with count=200 the last pointer is 199 and a label naming 200 is refused.
const Message kScriptUnknownPointer{
    "Etykieta podaje wskaźnik %1, którego nie mają tablice wskaźników.",
    "The label names pointer %1, which the pointer tables do not have."};
// With the next message this ties each pointer to exactly one label. A second label would give it
// two texts, and there is room for one address. %2 is the line that named it first.
const Message kScriptPointerTwice{"Wskaźnik %1 podany ponownie: podaje go już linia %2.",
                                  "Pointer %1 is named again: line %2 names it already."};
// A pointer left out would go on naming its old place, whose bytes may by then hold another
// string. A label can name several pointers, so a shared text needs no copy.
const Message kScriptPointerMissing{
    "Żadna etykieta nie podaje wskaźnika %1 pod %2: każdy wskaźnik potrzebuje swojego tekstu.",
    "No label names pointer %1 at %2: every pointer needs its text."};
// %2 comes from the label and %3 from the description. The number alone would still match after a
// change of at= or stride=, and the text would go to the wrong pointer; comparing the offsets
// catches that.
const Message kScriptPointerMoved{
    "Etykieta stawia wskaźnik %1 pod %2, a tablice wskaźników pod %3: skrypt należy do innego "
    "opisu.",
    "The label puts pointer %1 at %2, the pointer tables at %3: the script belongs to another "
    "description."};
// %2 shows the end codes that would do. The code is part of the text, as in "Ala ma kota.<$00>",
// and isn't added for the translator, so deleting it while editing leads here.
const Message kScriptNoEndCodeAtEnd{
    "Tekst wskaźnika %1 nie kończy się kodem końca (%2): gra czytałaby dalej.",
    "The text of pointer %1 does not end with an end code (%2): the game would read on past it."};
// The counterpart of the missing end code: one has to stand at the very end and none before it, or
// what follows would not be shown.
const Message kScriptEndCodeInside{
    "kod końca stoi wewnątrz tekstu wskaźnika %1: gra skończyłaby tekst tutaj.",
    "an end code stands inside the text of pointer %1: the game would end the text here."};
// Say 81 is A, 40 is B and 8140 is C: the text AB gives 81 40, which reads back as C. Each
// character was encoded properly, and the fault appears just where they meet, so the whole text is
// decoded again and compared. %2 is what came back and %3 what was written.
const Message kScriptNotDecodingBack{
    "Tekst wskaźnika %1 daje bajty, które czytają się jako \"%2\", a nie \"%3\": sąsiednie bajty "
    "tworzą inny wpis.",
    "The text of pointer %1 gives bytes that read back as \"%2\", not \"%3\": neighbouring bytes "
    "form another entry."};
// %2 is the range's last byte, so in an image of 0x100000 bytes the range may end at 0xFFFFF but
// not at 0x100000.
const Message kScriptSpaceOutside{"Zakres --space %1-%2 sięga za koniec obrazu (rozmiar %3).",
                                  "The range --space %1-%2 reaches past the end of the image "
                                  "(size %3)."};
// A string has to lie in one piece, so the largest gap decides and not the sum of the free space:
// a string of 12 bytes with a largest gap of 9 is 3 short, even if several such gaps are free.
const Message kScriptNoRoom{
    "Brak miejsca na tekst wskaźnika %1 (%2): największej wolnej luki brakuje %3.",
    "No room for the text of pointer %1 (%2): the largest free gap is %3 short."};
// There was room, but the pointer's width, base or bank can't express the offset. A 2-byte linear
// pointer with base=0 reaches 0xFFFF at most, so a string laid at 0x12000 is beyond it.
const Message kScriptUnreachable{
    "Wskaźnik %1 pod %2 nie może wskazać nowego miejsca swojego tekstu, %3.",
    "Pointer %1 at %2 cannot point at its text's new place, %3."};
// Comes as a sentence of its own, since several problems may be listed before it, and it tells the
// user that the ROM needs no restoring.
const Message kScriptNothingWritten{"Nic nie zostało zapisane.", "Nothing was written."};

// Six headings in one text, parted by "|". Both languages must keep six in this order: "length"
// appears twice, first for the old place and then for the new one, and can be told apart just by
// its position.
const Message kScriptCheckColumns{"linia|wskaźniki|stary adres|długość|nowy adres|długość",
                                  "line|pointers|old offset|length|new offset|length"};
// This and the next two texts name what became of a string, and match the three groups that the
// line of totals counts: unchanged, with new bytes, and on another's bytes.
const Message kScriptUnchanged{"bez zmian", "unchanged"};
const Message kScriptNewBytes{"nowe bajty", "new bytes"};
// Two strings can share bytes when one's are already there in the other's; %1 is the script line
// of the string that holds them.
const Message kScriptSharedBytes{"bajty linii %1", "the bytes of line %1"};
// %1 is the number of strings and %2 to %4 its three groups. %5 counts pointers, not strings: one
// moved string that three pointers name changes three of them.
const Message kScriptCheckStrings{
    "Teksty: %1 (%2 bez zmian, %3 z nowymi bajtami, %4 na bajtach innego); zmienione wskaźniki: "
    "%5.",
    "Strings: %1 (%2 unchanged, %3 with new bytes, %4 on another's bytes); pointers changed: %5."};
const Message kScriptCheckSpace{"Miejsce: %1.", "Space: %1."};
// %1 is how much is left and %2 where it is. Both are needed, since a string must fit into one gap
// and the total alone can't show whether it does.
const Message kScriptCheckLeft{"Zostaje: %1: %2.", "Left: %1: %2."};
// Fills the place of a list of ranges that is empty, so that the line doesn't end in a bare colon
// and full stop.
const Message kScriptNoRanges{"brak", "none"};

}  // namespace vexil::cli
