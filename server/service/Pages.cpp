/*
 * Builds whole HTML pages as strings: the game rules in six languages, and the change log, privacy
 * policy and terms in English. A request enters through Serve, which cuts the prefix from the
 * path, compares what remains with four fixed names and returns either a page with status 200 or
 * nothing. The rules page takes its words from a constant table, turns each section into markup
 * and hands the result to Document, the one frame that the four pages share. Nothing is escaped on
 * the way, so every piece of text must already be valid HTML. The table and the style sheet are
 * the only shared data and no page changes them, so no call depends on an earlier one.
 */
#include "server/service/Pages.h"

#include "server/service/HttpRequest.h"

#include <vector>

namespace server {

namespace {

// One boxed part of the rules page. Both members point at string literals, which live as long as
// the program, so a Section owns nothing and copies cheaply. A pointer to a temporary string would
// dangle here, because the table outlives the call that builds it.
struct Section {
    // Goes between h2 tags exactly as written, so a character such as & or < would have to be
    // written as an entity.
    const char* heading;
    const char* text;  // paragraphs separated by "\n"; already HTML (no outside text in it)
};

// The rules in one language. It is filled by position in the table below, so a member added or
// moved here means changing every entry there.
struct RulesText {
    // The code does three jobs: it is compared with the language asked for, it is both target and
    // label of the navigation link, and it becomes the lang attribute of the page. It must be
    // unique in the table.
    const char* lang;
    // Document prints the title twice, as the browser title and as the page heading. Markup such
    // as <b> would show as plain characters in the browser title, so this stays bare text.
    const char* title;
    // Printed as one paragraph under the title. It does not pass through Paragraphs, so a "\n" in
    // it would not start a new one.
    const char* intro;
    // The order carries meaning: Example picks its tiles by position, so runs, sets and jokers
    // must stay at indexes 2, 3 and 4 in every language.
    std::vector<Section> sections;
};

// Returns a reference to the one table, so callers copy nothing and may keep pointers to its
// entries: the vector is const and never moves them. The first entry is the one Rules falls back
// to, so English has to stay in front.
const std::vector<RulesText>& AllRules() {
    // Built at the first call and kept until the program ends; the language guarantees that
    // threads arriving together wait for one construction. The numbers in the texts are plain
    // words, not read from the game's code, and stand once per language: a changed rule means six
    // edits. They also depend on each other: 13 numbers in 4 colours, each twice, make 104, and
    // two jokers bring it to 106. Each language has the same nine sections in the same order.
    static const std::vector<RulesText> rules = {
        {"en", "The rules of Quibbix",
         "Quibbix is a game for two players. You take turns laying numbered tiles on a shared board of 15 × 15 "
         "fields. The first player to empty the rack wins.",
         {{"The tiles",
           "There are 106 tiles: the numbers 1 to 13 in four colours (red, blue, yellow and green), each twice, "
           "and two jokers. Each player starts with 14 tiles on a rack that holds up to 20. The other tiles lie "
           "hidden in the bag."},
          {"Your turn",
           "On your turn you lay tiles from your rack on the board. Every unbroken line of tiles, across or down, "
           "must be a run or a set of at least three tiles. Tap <b>Play</b> to send your move. Until then you can "
           "still drag the tiles you laid, or tap <b>Take back</b> to return them to your rack."},
          {"Runs", "A run is one colour with numbers that follow each other, such as red 4, 5, 6. It may count up "
                   "or down. A run never goes past 13 back to 1."},
          {"Sets", "A set is one number in different colours, such as a 7 in red, blue and green. No colour may "
                   "appear twice, so a set has three or four tiles."},
          {"Jokers",
           "A joker stands in for any tile; the game works out which one from its line. A line may hold only one "
           "joker. If you hold the tile a joker stands for, drag it onto the joker: the joker comes to your rack "
           "and you can use it again."},
          {"Laying onto the board",
           "You may lay your tiles next to the tiles already on the board, to make their runs and sets longer or "
           "to start new lines across them. A tile counts across and down at once, so both of its lines must be "
           "sound. A move that breaks a line is not sent: its tiles shake, and you fix the line first."},
          {"Pass", "If you cannot or do not want to lay tiles, tap <b>Pass</b>: you draw one tile from the bag and "
                   "the turn goes to your opponent."},
          {"Exchange",
           "Instead of passing you may choose <b>Swap tiles</b>: the tiles you pick go back into the bag, you get "
           "as many new ones and draw one more. You may exchange at most 13 tiles in a match."},
          {"The end of a match",
           "The player who empties the rack wins the points left on the opponent's rack; a joker counts 15.\n"
           "The player to move has 3 days and 1 hour from the last move. A player who lets that time pass loses "
           "the match, and the opponent wins the points on that player's rack.\n"
           "A player who forfeits a running match loses it, and the opponent wins 50 points."}}},
        {"da", "Reglerne for Quibbix",
         "Quibbix er et spil for to spillere. I skiftes til at lægge brikker med tal på et fælles bræt med 15 × 15 "
         "felter. Den første, der tømmer sin holder, vinder.",
         {{"Brikkerne",
           "Der er 106 brikker: tallene 1 til 13 i fire farver (rød, blå, gul og grøn), hver to gange, og to "
           "jokere. Hver spiller starter med 14 brikker på en holder med plads til 20. De øvrige brikker ligger "
           "skjult i posen."},
          {"Din tur",
           "Når det er din tur, lægger du brikker fra din holder på brættet. Hver sammenhængende linje, vandret "
           "eller lodret, skal være en række eller en gruppe på mindst tre brikker. Tryk på <b>Spil</b> for at "
           "sende dit træk. Indtil da kan du flytte de brikker, du har lagt, eller trykke på <b>Tag tilbage</b>."},
          {"Rækker", "En række er brikker i samme farve med fortløbende tal, fx rød 4, 5, 6. Den kan gå op eller "
                     "ned. En række går aldrig fra 13 videre til 1."},
          {"Grupper", "En gruppe er samme tal i forskellige farver, fx 7 i rød, blå og grøn. Ingen farve må "
                      "optræde to gange, så en gruppe har tre eller fire brikker."},
          {"Jokere",
           "En joker kan erstatte enhver brik; spillet regner ud hvilken ud fra linjen. En linje må kun have én "
           "joker. Har du den brik, jokeren står for, så træk den hen på jokeren: Jokeren kommer over på din "
           "holder, og du kan bruge den igen."},
          {"At lægge til på brættet",
           "Du må lægge dine brikker ved siden af dem, der allerede ligger på brættet, så deres rækker og grupper "
           "bliver længere, eller så nye linjer krydser dem. En brik tæller både vandret og lodret, så begge dens "
           "linjer skal holde. Et træk, der bryder en linje, bliver ikke sendt: Brikkerne ryster, og du retter "
           "linjen først."},
          {"Pas", "Kan eller vil du ikke lægge brikker, så tryk på <b>Pas</b>: Du trækker en brik fra posen, og "
                  "turen går til din modstander."},
          {"Byt brikker",
           "I stedet for at passe kan du vælge <b>Byt brikker</b>: De brikker, du vælger, kommer tilbage i posen, "
           "du får lige så mange nye og trækker en ekstra. Du må højst bytte 13 brikker i et spil."},
          {"Når et spil slutter",
           "Den, der tømmer sin holder, vinder de point, der er tilbage på modstanderens holder; en joker tæller "
           "15.\nDen, der har turen, har 3 døgn og 1 time fra det sidste træk. Lader man tiden gå, taber man "
           "spillet, og modstanderen vinder pointene på ens holder.\nGiver man op i et igangværende spil, taber "
           "man, og modstanderen vinder 50 point."}}},
        {"nl", "De regels van Quibbix",
         "Quibbix is een spel voor twee spelers. Om de beurt leg je genummerde stenen op een gedeeld bord van "
         "15 × 15 vakjes. Wie als eerste zijn plankje leeg heeft, wint.",
         {{"De stenen",
           "Er zijn 106 stenen: de getallen 1 tot en met 13 in vier kleuren (rood, blauw, geel en groen), elk twee "
           "keer, en twee jokers. Iedere speler begint met 14 stenen op een plankje waar er 20 op passen. De "
           "overige stenen zitten verborgen in de zak."},
          {"Jouw beurt",
           "In je beurt leg je stenen van je plankje op het bord. Elke ononderbroken rij stenen, horizontaal of "
           "verticaal, moet een reeks of een groep van minstens drie stenen zijn. Tik op <b>Spelen</b> om je zet "
           "te versturen. Tot dan kun je gelegde stenen nog verslepen of op <b>Terugnemen</b> tikken."},
          {"Reeksen", "Een reeks is één kleur met opeenvolgende getallen, zoals rood 4, 5, 6. Hij mag oplopen of "
                      "aflopen. Na 13 komt nooit weer 1."},
          {"Groepen", "Een groep is één getal in verschillende kleuren, zoals een 7 in rood, blauw en groen. Geen "
                      "kleur mag twee keer voorkomen, dus een groep heeft drie of vier stenen."},
          {"Jokers",
           "Een joker vervangt elke steen; het spel leidt uit de rij af welke. Een rij mag maar één joker hebben. "
           "Heb je de steen waar een joker voor staat, sleep die dan op de joker: de joker gaat naar je plankje "
           "en je kunt hem opnieuw gebruiken."},
          {"Aanleggen op het bord",
           "Je mag je stenen naast de stenen leggen die al op het bord liggen, om hun reeksen en groepen langer "
           "te maken of om er nieuwe rijen dwars overheen te leggen. Een steen telt horizontaal en verticaal "
           "tegelijk mee, dus beide rijen moeten kloppen. Een zet die een rij breekt, wordt niet verstuurd: de "
           "stenen trillen en je verbetert eerst de rij."},
          {"Passen", "Kun of wil je geen stenen leggen, tik dan op <b>Passen</b>: je pakt één steen uit de zak en "
                     "de beurt gaat naar je tegenstander."},
          {"Ruilen",
           "In plaats van te passen kun je kiezen voor <b>Stenen ruilen</b>: de stenen die je kiest gaan terug in "
           "de zak, je krijgt er evenveel nieuwe voor en pakt er één bij. Je mag in een spel hoogstens 13 stenen "
           "ruilen."},
          {"Het einde van een spel",
           "Wie zijn plankje leeg heeft, wint de punten die nog op het plankje van de tegenstander liggen; een "
           "joker telt 15.\nWie aan de beurt is, heeft 3 dagen en 1 uur vanaf de laatste zet. Wie die tijd laat "
           "verstrijken, verliest het spel en de tegenstander wint de punten op zijn plankje.\nWie een lopend "
           "spel opgeeft, verliest het en de tegenstander wint 50 punten."}}},
        {"se", "Reglerna för Quibbix",
         "Quibbix är ett spel för två spelare. Ni turas om att lägga numrerade brickor på ett gemensamt bräde med "
         "15 × 15 rutor. Den som först tömmer sin hållare vinner.",
         {{"Brickorna",
           "Det finns 106 brickor: talen 1 till 13 i fyra färger (röd, blå, gul och grön), var och en två gånger, "
           "och två jokrar. Varje spelare börjar med 14 brickor på en hållare med plats för 20. Övriga brickor "
           "ligger dolda i påsen."},
          {"Din tur",
           "När det är din tur lägger du brickor från din hållare på brädet. Varje sammanhängande rad, vågrätt "
           "eller lodrätt, måste vara en följd eller en grupp med minst tre brickor. Tryck på <b>Spela</b> för att "
           "skicka ditt drag. Innan dess kan du flytta brickorna du lagt eller trycka på <b>Ta tillbaka</b>."},
          {"Följder", "En följd är brickor i samma färg med tal i ordning, till exempel röd 4, 5, 6. Den kan gå "
                      "uppåt eller nedåt. Efter 13 kommer aldrig 1 igen."},
          {"Grupper", "En grupp är samma tal i olika färger, till exempel 7 i rött, blått och grönt. Ingen färg får "
                      "förekomma två gånger, så en grupp har tre eller fyra brickor."},
          {"Jokrar",
           "En joker kan ersätta vilken bricka som helst; spelet räknar ut vilken utifrån raden. En rad får bara ha "
           "en joker. Har du brickan som jokern står för, dra den till jokern: jokern flyttas till din hållare och "
           "du kan använda den igen."},
          {"Att lägga till på brädet",
           "Du får lägga dina brickor intill dem som redan ligger på brädet, så att deras följder och grupper blir "
           "längre eller så att nya rader korsar dem. En bricka räknas både vågrätt och lodrätt, så båda dess rader "
           "måste hålla. Ett drag som bryter en rad skickas inte: brickorna skakar och du rättar raden först."},
          {"Passa", "Kan eller vill du inte lägga brickor, tryck på <b>Passa</b>: du drar en bricka ur påsen och "
                    "turen går till din motståndare."},
          {"Byta brickor",
           "I stället för att passa kan du välja <b>Byt brickor</b>: brickorna du väljer går tillbaka i påsen, du "
           "får lika många nya och drar en till. Du får byta högst 13 brickor under ett parti."},
          {"När ett parti tar slut",
           "Den som tömmer sin hållare vinner poängen som finns kvar på motståndarens hållare; en joker räknas som "
           "15.\nDen som har turen har 3 dygn och 1 timme från det senaste draget. Den som låter tiden gå förlorar "
           "partiet, och motståndaren vinner poängen på den spelarens hållare.\nDen som ger upp ett pågående "
           "parti förlorar det, och motståndaren vinner 50 poäng."}}},
        {"no", "Reglene for Quibbix",
         "Quibbix er et spill for to spillere. Dere legger etter tur nummererte brikker på et felles brett med "
         "15 × 15 ruter. Den som først tømmer brikkeholderen sin, vinner.",
         {{"Brikkene",
           "Det finnes 106 brikker: tallene 1 til 13 i fire farger (rød, blå, gul og grønn), hver to ganger, og to "
           "jokere. Hver spiller starter med 14 brikker i en holder med plass til 20. De andre brikkene ligger "
           "skjult i posen."},
          {"Din tur",
           "Når det er din tur, legger du brikker fra holderen din på brettet. Hver sammenhengende linje, vannrett "
           "eller loddrett, må være en rekke eller en gruppe på minst tre brikker. Trykk på <b>Spill</b> for å "
           "sende trekket. Til da kan du flytte brikkene du har lagt, eller trykke på <b>Ta tilbake</b>."},
          {"Rekker", "En rekke er brikker i samme farge med tall som følger etter hverandre, for eksempel rød 4, "
                     "5, 6. Den kan gå opp eller ned. Etter 13 kommer aldri 1 igjen."},
          {"Grupper", "En gruppe er samme tall i ulike farger, for eksempel 7 i rødt, blått og grønt. Ingen farge "
                      "kan være med to ganger, så en gruppe har tre eller fire brikker."},
          {"Jokere",
           "En joker kan erstatte hvilken som helst brikke; spillet finner ut hvilken ut fra linjen. En linje kan "
           "bare ha én joker. Har du brikken jokeren står for, drar du den oppå jokeren: jokeren havner i holderen "
           "din, og du kan bruke den igjen."},
          {"Å legge til på brettet",
           "Du kan legge brikkene dine inntil dem som allerede ligger på brettet, slik at rekkene og gruppene blir "
           "lengre, eller slik at nye linjer krysser dem. En brikke teller både vannrett og loddrett, så begge "
           "linjene må holde. Et trekk som bryter en linje, blir ikke sendt: brikkene rister, og du retter opp "
           "linjen først."},
          {"Stå over", "Kan eller vil du ikke legge brikker, trykker du på <b>Stå over</b>: du trekker én brikke "
                       "fra posen, og turen går til motstanderen."},
          {"Bytte brikker",
           "I stedet for å stå over kan du velge <b>Bytt brikker</b>: brikkene du velger, går tilbake i posen, du "
           "får like mange nye og trekker én til. Du kan bytte høyst 13 brikker i et parti."},
          {"Når et parti er slutt",
           "Den som tømmer holderen sin, vinner poengene som er igjen i motstanderens holder; en joker teller 15.\n"
           "Den som har turen, har 3 døgn og 1 time fra forrige trekk. Den som lar tiden gå, taper partiet, og "
           "motstanderen vinner poengene i den spillerens holder.\nDen som gir opp et pågående parti, taper det, "
           "og motstanderen vinner 50 poeng."}}},
        {"de", "Die Regeln von Quibbix",
         "Quibbix ist ein Spiel für zwei. Ihr legt abwechselnd Steine mit Zahlen auf ein gemeinsames Brett mit "
         "15 × 15 Feldern. Wer zuerst sein Bänkchen leer hat, gewinnt.",
         {{"Die Steine",
           "Es gibt 106 Steine: die Zahlen 1 bis 13 in vier Farben (Rot, Blau, Gelb und Grün), jede zweimal, und "
           "zwei Joker. Jeder beginnt mit 14 Steinen auf einem Bänkchen, auf das bis zu 20 passen. Die übrigen "
           "Steine liegen verdeckt im Beutel."},
          {"Dein Zug",
           "Bist du am Zug, legst du Steine von deinem Bänkchen aufs Brett. Jede lückenlose Linie, waagerecht oder "
           "senkrecht, muss eine Reihe oder eine Gruppe aus mindestens drei Steinen sein. Tippe auf "
           "<b>Spielen</b>, um deinen Zug zu senden. Bis dahin kannst du gelegte Steine noch verschieben oder auf "
           "<b>Zurücknehmen</b> tippen."},
          {"Reihen", "Eine Reihe besteht aus Steinen einer Farbe mit aufeinanderfolgenden Zahlen, etwa Rot 4, 5, "
                     "6. Sie darf auf- oder absteigen. Nach der 13 kommt nie wieder die 1."},
          {"Gruppen", "Eine Gruppe ist eine Zahl in verschiedenen Farben, etwa eine 7 in Rot, Blau und Grün. Keine "
                      "Farbe darf doppelt vorkommen, eine Gruppe hat also drei oder vier Steine."},
          {"Joker",
           "Ein Joker ersetzt jeden beliebigen Stein; das Spiel erkennt an seiner Linie, welchen. Eine Linie darf "
           "nur einen Joker enthalten. Hast du den Stein, für den ein Joker steht, zieh ihn auf den Joker: Der "
           "Joker wandert auf dein Bänkchen und du kannst ihn neu einsetzen."},
          {"Anlegen auf dem Brett",
           "Du darfst deine Steine neben die Steine legen, die schon auf dem Brett liegen, um ihre Reihen und "
           "Gruppen zu verlängern oder neue Linien quer dazu zu bilden. Ein Stein zählt waagerecht und senkrecht "
           "zugleich, also müssen beide Linien stimmen. Ein Zug, der eine Linie bricht, wird nicht gesendet: Die "
           "Steine wackeln, und du korrigierst erst die Linie."},
          {"Passen", "Kannst oder willst du keine Steine legen, tippe auf <b>Passen</b>: Du ziehst einen Stein aus "
                     "dem Beutel, und dein Gegner ist am Zug."},
          {"Tauschen",
           "Statt zu passen kannst du <b>Steine tauschen</b> wählen: Die gewählten Steine gehen zurück in den "
           "Beutel, du bekommst ebenso viele neue und ziehst einen dazu. In einer Partie darfst du höchstens 13 "
           "Steine tauschen."},
          {"Das Ende einer Partie",
           "Wer sein Bänkchen leer hat, gewinnt die Punkte, die noch auf dem Bänkchen des Gegners liegen; ein Joker "
           "zählt 15.\nWer am Zug ist, hat ab dem letzten Zug 3 Tage und 1 Stunde Zeit. Wer die Zeit verstreichen "
           "lässt, verliert die Partie, und der Gegner gewinnt die Punkte auf dessen Bänkchen.\nWer eine laufende "
           "Partie aufgibt, verliert sie, und der Gegner gewinnt 50 Punkte."}}},
    };
    // The entries are reached only through this const reference, which is why requests can read
    // them at the same time without a lock.
    return rules;
}

// The style sheet is written into each page, so a page needs no second request to look right. The
// neighbouring literals are joined with nothing between them, so each piece must end where the
// next may begin, for example after a closing brace or a semicolon. The classes tiles, t, r, b and
// g are named in Example's markup, so renaming one here means renaming it there too.
const char* kStyle =
    "body{margin:0;background:#F6F4EF;color:#1D2330;font:18px/1.55 'DejaVu Sans',sans-serif}"
    "header{background:#17233A;color:#F6F4EF;padding:28px 24px}"
    "header h1{margin:0;font-size:30px}header p{margin:8px 0 0;color:#8FA0BD}"
    "main{max-width:720px;margin:0 auto;padding:16px 24px 48px}"
    "section{background:#FFFFFF;border-radius:20px;padding:8px 24px 16px;margin:16px 0;"
    "box-shadow:0 2px 6px rgba(0,0,0,.10)}"
    "h2{font-size:22px;margin:16px 0 4px}nav{margin:12px 0 0}"
    "nav a{color:#8FB3FF;margin-right:12px;text-decoration:none;font-weight:bold}"
    ".tiles{margin:12px 0 4px}.t{display:inline-block;width:34px;height:40px;line-height:40px;margin-right:6px;"
    "border-radius:7px;background:#FBF7EE;text-align:center;font-weight:bold;box-shadow:0 2px 4px rgba(0,0,0,.2)}"
    ".r{color:#E5484D}.b{color:#3E7BFA}.y{color:#F2B43A}.g{color:#2FA66A}";

// The common frame: title, intro and nav go into the dark header, body into the centred main
// column. The nav and body arguments are inserted as they are, so each must bring its own complete
// elements; an unclosed tag in one of them would swallow the markup that follows. Only text
// written in this program may be passed in, since no argument is escaped.
std::string Document(const std::string& lang, const std::string& title, const std::string& intro,
                     const std::string& nav, const std::string& body) {
    // The first literal is added to lang, a std::string, which makes the whole chain string
    // addition. Two bare literals next to each other at the front would need no plus sign, and
    // with one they would not compile.
    return "<!DOCTYPE html>\n<html lang=\"" + lang +
           "\"><head><meta charset=\"utf-8\"><meta name=\"viewport\" content=\"width=device-width, "
           "initial-scale=1\"><title>" +
           title + "</title><style>" + kStyle + "</style></head><body><header><h1>" + title + "</h1><p>" + intro +
           "</p>" + nav + "</header><main>" + body + "</main></body></html>\n";
}

// Turns text with "\n" between its paragraphs into p elements. With "a\nb" the first pass finds
// the break at 1 and writes a, the second starts at 2, finds no break and writes b. The text of a
// match's end has two breaks in each language and so becomes three paragraphs.
std::string Paragraphs(const std::string& text) {
    std::string out;
    std::size_t start = 0;
    // The comparison is <= so that the last piece is handled even when it is empty: an empty text
    // gives one empty paragraph, and a text ending in "\n" gives an empty one at its end. Starting
    // a search exactly at the size is allowed and finds nothing.
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        // The last paragraph has no break after it, so the end of the text closes it. Without
        // this, end + 1 would wrap round to 0 and the loop would begin again from the start.
        if (end == std::string::npos) end = text.size();
        out += "<p>" + text.substr(start, end - start) + "</p>";
        // Steps over the break itself. After the last paragraph this gives size + 1, the value
        // that ends the loop.
        start = end + 1;
    }
    // The pieces keep any markup they hold, such as the <b> around the name of a button.
    return out;
}

// A row of example tiles for the runs, sets and jokers sections.
std::string Example(std::size_t section) {
    // The argument is the zero-based index of the section within its language, not an identifier.
    // A section inserted before the jokers would shift the tiles to the wrong headings, and these
    // cases would have to move with it; one added after them changes nothing here.
    switch (section) {
        case 2:
            // Red 4, 5, 6, the same run that the text of this section names in each language. The
            // tiles hold only digits, so one row serves all six.
            return "<div class=\"tiles\"><span class=\"t r\">4</span><span class=\"t r\">5</span>"
                   "<span class=\"t r\">6</span></div>";
        case 3:
            // One number in three colours: the 7 in red, blue and green from the section's text.
            // Three tiles are also the shortest line the rules allow.
            return "<div class=\"tiles\"><span class=\"t r\">7</span><span class=\"t b\">7</span>"
                   "<span class=\"t g\">7</span></div>";
        case 4:
            // A green 8, 9, 10 and a joker, which in this place stands for the green 11. The star
            // gets its colour inline, as the style sheet has classes only for the four tile
            // colours.
            return "<div class=\"tiles\"><span class=\"t g\">8</span><span class=\"t g\">9</span>"
                   "<span class=\"t g\">10</span><span class=\"t\" style=\"color:#7C4DDB\">★</span></div>";
        default:
            return "";
    }
}

}  // namespace

// Assembles the rules page in the chosen language. The lang argument may be any text a client
// sends: it is only compared with the table's codes and never written into the page.
std::string Pages::Rules(const std::string& lang) {
    const auto& all = AllRules();
    // The default is set before the search, so text is never null and an unknown code needs no
    // branch of its own. The comparison is exact: "de" gives the German rules, while "DE" or "fr"
    // leaves the first entry, English.
    const RulesText* text = &all.front();
    for (const RulesText& r : all)
        if (lang == r.lang) text = &r;
    // One link for each entry of the table, the current language included, so a new language
    // appears here without further work. The path is written out and must go on leading to the
    // name "rules" in Serve.
    std::string nav = "<nav>";
    // The std::string around the first literal is needed: r.lang is a plain pointer, and two
    // pointers cannot be added.
    for (const RulesText& r : all) nav += std::string("<a href=\"/pages/rules/?lang=") + r.lang + "\">" + r.lang + "</a>";
    nav += "</nav>";
    std::string body;
    // Counts with an index instead of walking the elements because Example needs the position as
    // well as the section.
    for (std::size_t i = 0; i < text->sections.size(); ++i) {
        const Section& s = text->sections[i];
        // Within a box the order is heading, paragraphs, then the row of example tiles, so the
        // picture follows the words it illustrates.
        body += std::string("<section><h2>") + s.heading + "</h2>" + Paragraphs(s.text) + Example(i) + "</section>";
    }
    // Passes the code of the entry found, not the one asked for: a request for "fr" gets a page
    // that declares itself "en", which is the language of its text.
    return Document(text->lang, text->title, text->intro, nav, body);
}

// A fixed page that takes no language. Entries run from new to old, as the intro tells the reader,
// so the section for a new version goes in front of the existing one.
std::string Pages::ChangeLog() {
    return Document("en", "What's new in Quibbix", "The changes to the game and the service, newest first.", "",
                    "<section><h2>0.1.0</h2><p>The first version: matches against random opponents, friends and "
                    "computer players, the chat, the leaderboards by day, week, month and year, achievements, "
                    "push notifications, six languages, the interactive how-to-play and these pages.</p>"
                    "</section>");
}

// These sentences are statements to the players about what the service stores, shows and deletes.
// They are plain text with no link to the code that does it, so a change to the stored data, or to
// what other players can see, has to be carried over here by hand.
std::string Pages::Privacy() {
    // The body is three complete sections joined from literals; the closing tags often stand at
    // the start of the following literal, so a paragraph must be edited together with its
    // neighbours.
    return Document(
        "en", "Privacy policy", "What Quibbix keeps about you, and why.", "",
        "<section><h2>What we keep</h2><p>Your user name, and your e-mail address if you give one; a hash of your "
        "password, never the password itself; your matches, chat messages, friends, ranks and achievements; your "
        "country and language; your profile picture if you upload one; the push id of each device you play on."
        "</p></section><section><h2>What others see</h2><p>Other players see your user name, picture, country, "
        "ranks and the matches you play with them. Nobody else sees your e-mail address, your rack or the bag."
        "</p></section><section><h2>Deleting your account</h2><p>You can delete your account in the app at any "
        "time. Your profile, matches and messages are then removed from the service.</p></section>");
}

// Fixed English text like the privacy page, framed by the same Document, so its look follows the
// shared style sheet.
std::string Pages::Terms() {
    return Document(
        "en", "Terms of use", "The rules of the service, in plain words.", "",
        "<section><h2>Playing fair</h2><p>Play with one account, do not try to read what the game hides from you, "
        "and do not disturb the service or other players.</p></section><section><h2>Your words</h2><p>Keep user "
        "names and chat messages friendly. Accounts that insult or harass other players may be closed.</p>"
        "</section><section><h2>The service</h2><p>Quibbix is offered as it is. We do our best to keep it running "
        "and your matches safe, and we may change the game to make it better.</p></section>");
}

// Chooses the page by name. An empty optional means that no page has this name and leaves the
// answer to the caller, so this function never builds an error page itself.
std::optional<HttpResponse> Pages::Serve(const HttpRequest& request) {
    // Cuts by length alone and does not compare the prefix, so the caller must pass only paths
    // that begin with kPrefix. substr throws std::out_of_range if the path is shorter than the
    // prefix; a path equal to it leaves an empty name, which matches no page.
    std::string name = request.path.substr(std::string(kPrefix).size());
    // Lets "rules" and "rules/" reach the same page; the navigation links use the form with the
    // slash. Only one slash is removed, so "rules//" becomes "rules/" and matches nothing. The
    // check for an empty name must come first, because back() on an empty string is undefined.
    if (!name.empty() && name.back() == '/') name.pop_back();
    // The only page that reads anything from the request besides its path. Names are compared
    // exactly, capitals included.
    if (name == "rules") return HttpResponse::Html(200, Rules(request.Query("lang")));
    if (name == "changes") return HttpResponse::Html(200, ChangeLog());
    if (name == "privacy") return HttpResponse::Html(200, Privacy());
    if (name == "terms") return HttpResponse::Html(200, Terms());
    // A new page needs its own line above this one, or its name ends here.
    return std::nullopt;
}

}  // namespace server
