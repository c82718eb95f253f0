/*
 * Checks the box-status helpers the console uses for its box panel. parseReply turns the server's
 * JSON reply into one "name;lastSeen;screen;update" entry per box, entryFor picks one box's entry
 * by name, and indicators turns an entry into three icon-and-caption pairs against a given clock.
 * Well-formed replies are checked against the older hand-written splitter, and odd replies against
 * fixed expectations. Every time-dependent row is measured from one fixed instant, so results do
 * not depend on when the tests run.
 */
#include "BoxStatus.h"

#include <QtTest>

namespace {

// The reply as the console has always taken it apart by hand; JSON parsing
// must give the same entries for every well-formed reply.
QStringList byCharacters(QString text)
{
    // Stripping quotes and braces and then splitting on ']' leaves one part per box plus an empty
    // tail; for {"A":["x","0","0"]} the parts are "A:[x,0,0" and "", and the first becomes
    // "A;x;0;0".
    text.remove(QLatin1Char('"')).remove(QLatin1Char('{')).remove(QLatin1Char('}'));
    QStringList parts = text.split(QLatin1Char(']'));
    for (QString &part : parts) {
        if (part.isEmpty())
            continue;
        // Every box after the first begins with the comma that separated it from the previous
        // array.
        if (part.startsWith(QLatin1Char(',')))
            part.remove(0, 1);
        // Only ":[" marks the end of the name, so the colons inside a time value survive; commas
        // become separators too, which is why a comma inside a value is checked in oddReply
        // instead.
        part.replace(QLatin1String(":["), QLatin1String(";"));
        part.replace(QLatin1Char(','), QLatin1Char(';'));
    }
    // Drops the empty text after the last ']'; for "{}" that is the only part, leaving an empty
    // list.
    parts.removeLast();
    return parts;
}

// A fixed clock: indicators is called with this instant, so the "seen" rows give the same age on
// every run.
const QDateTime kNow(QDate(2024, 3, 15), QTime(12, 0, 0));

// Formats the instant secondsAgo before kNow the way the reply writes lastSeen; a negative count
// gives a time after kNow.
QString seen(int secondsAgo)
{
    return kNow.addSecs(-secondsAgo).toString(BoxStatus::lastSeenFormat());
}

QString status(const QString &icon)
{
    // Builds the resource path an indicator carries for an icon name; an empty name stays a null
    // string, matching an indicator that has no icon.
    return icon.isEmpty() ? QString() : QStringLiteral(":/images/Status/") + icon + QStringLiteral(".png");
}

} // namespace

class BoxStatusTest : public QObject
{
    Q_OBJECT
private slots:
    void wellFormedReply_data();
    void wellFormedReply();
    void oddReply_data();
    void oddReply();
    void entryFor();
    void indicators_data();
    void indicators();
    void lastSeenReadAsTheFormat_data();
    void lastSeenReadAsTheFormat();
};

void BoxStatusTest::wellFormedReply_data()
{
    QTest::addColumn<QByteArray>("reply");

    // The time text follows lastSeenFormat; the second row shows that "null" strings are kept as
    // text in the fields.
    QTest::newRow("one box") << QByteArray(R"({"ZB100":["2024-03-15 | 11:58:00","0","0"]})");
    QTest::newRow("two boxes")
        << QByteArray(R"({"ZB100":["2024-03-15 | 11:58:00","1","null"],"ZB2":["null","null","null"]})");
    QTest::newRow("no boxes") << QByteArray("{}");
}

void BoxStatusTest::wellFormedReply()
{
    QFETCH(QByteArray, reply);
    bool ok = false;
    QStringList parsed = BoxStatus::parseReply(reply, &ok);
    QVERIFY(ok);
    QStringList expected = byCharacters(QString::fromUtf8(reply));
    // The parser need not keep the reply's box order, so both lists are sorted before comparing.
    parsed.sort();
    expected.sort();
    QCOMPARE(parsed, expected);
}

void BoxStatusTest::oddReply_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QStringList>("entries");

    QTest::newRow("empty reply") << QByteArray() << true << QStringList{};
    QTest::newRow("blank reply") << QByteArray(" \n") << true << QStringList{};
    // Whitespace around tokens is JSON layout and must not reach the fields, though the hand
    // splitter would keep it.
    QTest::newRow("spaces between tokens are not part of the fields")
        << QByteArray("{ \"B\" : [ \"null\" , \"1\" ,\n \"0\" ] }") << true << QStringList{"B;null;1;0"};
    // Bare JSON null and numbers come out as the same text the quoted forms give.
    QTest::newRow("JSON null and numbers") << QByteArray(R"({"A":[null,0,1]})") << true
                                           << QStringList{"A;null;0;1"};
    QTest::newRow("comma inside a value stays one field")
        << QByteArray(R"({"A":["x,y","0","0"]})") << true << QStringList{"A;x,y;0;0"};
    // No padding is added: the entry has as many fields as the array has items.
    QTest::newRow("short array keeps its field count") << QByteArray(R"({"A":["null","0"]})") << true
                                                       << QStringList{"A;null;0"};
    QTest::newRow("HTML error page") << QByteArray("<html><body>500</body></html>") << false << QStringList{};
    QTest::newRow("cut reply") << QByteArray(R"({"A":["null","0")") << false << QStringList{};
    // Text before or after the object is skipped and the object is still read, so such a reply
    // still yields every box.
    QTest::newRow("server notice before the object lost every icon")
        << QByteArray("<b>Notice</b>: Undefined index in getSTATUS.php\n"
                      R"({"A":["2024-03-15 | 11:58:00","0","1"],"B":["null","null","null"]})")
        << true << QStringList{"A;2024-03-15 | 11:58:00;0;1", "B;null;null;null"};
    QTest::newRow("trailing text after the object lost every icon")
        << QByteArray(R"({"A":["null","1","0"]})" "\n<!-- 0.02 s -->") << true << QStringList{"A;null;1;0"};
    // A top-level array fails even though it holds the same values.
    QTest::newRow("array instead of object") << QByteArray(R"([["A","null","0","0"]])") << false
                                             << QStringList{};
}

void BoxStatusTest::oddReply()
{
    QFETCH(QByteArray, reply);
    QFETCH(bool, ok);
    // Starting from the opposite of the expected flag proves parseReply writes it on every row,
    // success and failure alike.
    bool parsed = !ok;
    const QStringList entries = BoxStatus::parseReply(reply, &parsed);
    QCOMPARE(parsed, ok);
    QTEST(entries, "entries");
}

void BoxStatusTest::entryFor()
{
    const QStringList entries{"ZB10;null;0;0", "ZB1;null;1;1"};
    // Matching is on the whole name before the first ';': ZB1 does not take ZB10, though ZB10
    // comes first, and the bare prefix ZB matches nothing.
    QCOMPARE(BoxStatus::entryFor(entries, "ZB1"), QString("ZB1;null;1;1"));
    QCOMPARE(BoxStatus::entryFor(entries, "ZB10"), QString("ZB10;null;0;0"));
    QCOMPARE(BoxStatus::entryFor(entries, "ZB"), QString());
    // An empty list gives a null string, the same as no match.
    QCOMPARE(BoxStatus::entryFor({}, "ZB1"), QString());
}

void BoxStatusTest::indicators_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QStringList>("icons");
    QTest::addColumn<QStringList>("captions");

    // When a box is not connected, its connection caption is the last-seen time, written day first
    // and followed by the time.
    const QString offDate = kNow.addSecs(-300).toString(QString::fromUtf8("dd/MM/yyyy à hh:mm:ss"));
    // The online window ends at 300 seconds: a box seen 299 s ago is connected, and one seen
    // exactly 300 s ago is already shown as disconnected.
    QTest::newRow("299 s ago, all on")
        << "S;" + seen(299) + ";0;0" << QStringList{"BoxConnexionON", "BoxEcranON", "BoxMiseAJourON"}
        << QStringList{QString::fromUtf8("Connecté"), QString::fromUtf8("Ecran allumé"),
                       QString::fromUtf8("Visuels à jour")};
    // Once the box is disconnected, the screen shows the NULL icon with no caption even though its
    // field says 0, while the update indicator still follows its field.
    QTest::newRow("300 s ago, not connected")
        << "S;" + seen(300) + ";0;0" << QStringList{"BoxConnexionOFF", "BoxEcranNULL", "BoxMiseAJourON"}
        << QStringList{offDate, QString(), QString::fromUtf8("Visuels à jour")};
    // In the screen and update fields, 0 means on and 1 means off.
    QTest::newRow("screen and update off")
        << "S;" + seen(10) + ";1;1" << QStringList{"BoxConnexionON", "BoxEcranOFF", "BoxMiseAJourOFF"}
        << QStringList{QString::fromUtf8("Connecté"), QString::fromUtf8("Ecran éteint"),
                       QString::fromUtf8("Visuels non à jour")};
    QTest::newRow("screen not reported")
        << "S;" + seen(10) + ";null;null" << QStringList{"BoxConnexionON", "BoxEcranNULL", "BoxMiseAJourNULL"}
        << QStringList{QString::fromUtf8("Connecté"), QString(), QString()};
    QTest::newRow("never seen, update still shown")
        << "S;null;0;1" << QStringList{"BoxConnexionNULL", "BoxEcranNULL", "BoxMiseAJourOFF"}
        << QStringList{QString(), QString(), QString::fromUtf8("Visuels non à jour")};
    // A lastSeen that does not parse gives the OFF icon but, unlike a readable old date, no
    // caption.
    QTest::newRow("unreadable date") << "S;hier;0;0"
                                     << QStringList{"BoxConnexionOFF", "BoxEcranNULL", "BoxMiseAJourON"}
                                     << QStringList{QString(), QString(), QString::fromUtf8("Visuels à jour")};
    // A lastSeen after the clock counts as connected, since kNow is still before it plus the
    // window.
    QTest::newRow("date in the future counts as connected")
        << "S;" + seen(-3600) + ";0;0" << QStringList{"BoxConnexionON", "BoxEcranON", "BoxMiseAJourON"}
        << QStringList{QString::fromUtf8("Connecté"), QString::fromUtf8("Ecran allumé"),
                       QString::fromUtf8("Visuels à jour")};
    // With only three fields no icon is set, but each caption keeps its default text; the update
    // default differs from the text a 0 field gives.
    QTest::newRow("wrong field count: captions without icons")
        << "S;null;0" << QStringList{QString(), QString(), QString()}
        << QStringList{QString::fromUtf8("Connecté"), QString::fromUtf8("Ecran allumé"),
                       QString::fromUtf8("Mise à jour OK")};
}

void BoxStatusTest::indicators()
{
    QFETCH(QString, entry);
    QFETCH(QStringList, icons);
    const BoxStatus::Indicators shown = BoxStatus::indicators(entry, kNow);
    // Every row, the wrong field count included, has shown set; only the empty entry checked below
    // does not.
    QVERIFY(shown.shown);
    QCOMPARE((QStringList{shown.connection.icon, shown.screen.icon, shown.update.icon}),
             (QStringList{status(icons.at(0)), status(icons.at(1)), status(icons.at(2))}));
    QTEST((QStringList{shown.connection.caption, shown.screen.caption, shown.update.caption}), "captions");

    // An empty entry hides the indicators altogether.
    QVERIFY(!BoxStatus::indicators(QString(), kNow).shown);
}

// The date is read by position for speed: any text must be read as the
// format's parser reads it.
void BoxStatusTest::lastSeenReadAsTheFormat_data()
{
    QTest::addColumn<QString>("lastSeen");

    // With the 300-second window the rows above show, a minute ago expects "Connecté" and an hour
    // ago expects the formatted date.
    QTest::newRow("a minute ago") << seen(60);
    QTest::newRow("an hour ago") << seen(3600);
    // The remaining rows are texts a position-based reader could read differently from the
    // format's parser: impossible days, out-of-range fields, missing padding, wrong separators,
    // signs, letters, non-ASCII digits and extra characters.
    QTest::newRow("no such day") << "2024-02-30 | 11:58:00";
    QTest::newRow("leap day") << "2024-02-29 | 11:58:00";
    QTest::newRow("hour 24") << "2024-03-15 | 24:00:00";
    QTest::newRow("second 60") << "2024-03-15 | 11:58:60";
    QTest::newRow("one-digit hour") << "2024-03-15 | 9:58:00";
    QTest::newRow("no blank before the bar") << "2024-03-15| 11:58:00";
    QTest::newRow("slashes") << "2024/03/15 | 11:58:00";
    QTest::newRow("a sign in the month") << "2024-+3-15 | 11:58:00";
    QTest::newRow("letters in the year") << "2O24-03-15 | 11:58:00";
    QTest::newRow("year 0000") << "0000-03-15 | 11:58:00";
    QTest::newRow("Arabic-Indic digits") << QString::fromUtf8("\u0662\u0660\u0662\u0664-03-15 | 11:58:00");
    QTest::newRow("trailing blank") << seen(60) + " ";
}

void BoxStatusTest::lastSeenReadAsTheFormat()
{
    QFETCH(QString, lastSeen);
    // Qt's own parse of the same text is the reference: an invalid parse expects an empty caption;
    // otherwise the caption is "Connecté" while kNow is before lastSeen plus OnlineSeconds, and
    // the formatted date after that.
    const QDateTime parsed = QDateTime::fromString(lastSeen, BoxStatus::lastSeenFormat());
    QString expected;
    if (parsed.isValid())
        expected = kNow < parsed.addSecs(BoxStatus::OnlineSeconds)
            ? QString::fromUtf8("Connecté")
            : parsed.toString(QString::fromUtf8("dd/MM/yyyy à hh:mm:ss"));
    QCOMPARE(BoxStatus::indicators("S;" + lastSeen + ";0;0", kNow).connection.caption, expected);
}

// Runs the tests with a core application only, as nothing here needs a window.
QTEST_GUILESS_MAIN(BoxStatusTest)
#include "tst_boxstatus.moc"
