// Initials of names for searches typed in ASCII letters: the first character
// by its surname reading, the rest by their common readings, and the
// character table that fills the database's look-up table.
#include "db/pinyininitials.h"

#include <QTest>

// Data-driven tests of PinyinInitials::of on whole names and of the table behind it from
// PinyinInitials::entries; nothing here shows a widget, so the test runs without an application
// object.
class TestPinyin : public QObject
{
    Q_OBJECT

private slots:
    void names_data();
    void names();
    void commonSurnames_data();
    void commonSurnames();
    void entries();
};

// Each row pairs a name with the exact initials expected, so a row checks ordering, skipping and
// lower-casing together.
void TestPinyin::names_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("initials");

    // The label becomes the QTest row tag; the expected initials are plain ASCII, so they are read
    // as Latin-1.
    const auto row = [](const char *label, const QString &name, const char *initials) {
        QTest::newRow(label) << name << QString::fromLatin1(initials);
    };
    row("two characters", QStringLiteral("张三"), "zs");
    row("three characters", QStringLiteral("王小明"), "wxm");
    // An empty name gives an empty result rather than a failure.
    row("empty", QString(), "");
    // Spaces and punctuation such as the middle dot and the ideographic comma add no letter, so a
    // name made only of them yields nothing.
    row("only punctuation", QStringLiteral(" ·、"), "");
    row("middle dot and space dropped", QStringLiteral("阿依·买买提"), "aymmt");
    row("ASCII letters lower-cased", QStringLiteral("Tom李"), "toml");
    // Digits pass through unchanged, the space adds nothing and the capital B is lowered, so 张3 B
    // gives z, 3, b.
    row("digits kept", QStringLiteral("张3 B"), "z3b");
    row("ling zero", QStringLiteral("王〇"), "wl");
    row("extension A", QStringLiteral("王㛃"), "wj");
    // U+20000 has no entry in the table (checked again in entries), so it is skipped and the
    // neighbours still give z and s.
    row("ideograph without a reading", QStringLiteral("张𠀀三"), "zs");
    // An unpaired high surrogate is dropped on its own and does not swallow the next character, so
    // 三 still gives s.
    row("lone surrogate", QStringLiteral("王") + QChar(0xD800) + QStringLiteral("三"), "ws");

    // Polyphonic surnames: surname reading first, common reading after.
    row("单 first and later", QStringLiteral("单单"), "sd");
    // The first 曾 takes its surname reading (z) and the second its common reading (c), so the
    // doubled name shows both readings in order.
    row("曾 first and later", QStringLiteral("曾曾"), "zc");
    row("解 first and later", QStringLiteral("解解"), "xj");
    row("仇 first and later", QStringLiteral("仇仇"), "qc");
    row("区 first and later", QStringLiteral("区区"), "oq");
    row("查 first and later", QStringLiteral("查查"), "zc");
    row("乐 first and later", QStringLiteral("乐乐"), "yl");
    row("召 first and later", QStringLiteral("召召"), "sz");
    // These characters have the same initial in both readings, so the doubled name gives one
    // letter twice whichever reading is chosen.
    row("朴 same initial", QStringLiteral("朴朴"), "pp");
    row("盖 same initial", QStringLiteral("盖盖"), "gg");
    row("缪 same initial", QStringLiteral("缪缪"), "mm");
    row("覃 same initial", QStringLiteral("覃覃"), "qq");
    row("宓 same initial", QStringLiteral("宓宓"), "mm");
    row("柏 same initial", QStringLiteral("柏柏"), "bb");
    // 长 is not first, so only its common reading applies and gives c.
    row("长 later", QStringLiteral("李长江"), "lcj");
    // The surname reading belongs to position one even when that is a space, so 单 here gets its
    // common reading d.
    row("a leading space takes the surname reading", QStringLiteral(" 单田芳"), "dtf");
    // Once a Latin letter has taken position one, 单 is no longer the surname and reads d.
    row("surname after Latin letters is not one", QStringLiteral("A单"), "ad");

    // Two-character surnames are read character by character.
    row("万俟", QStringLiteral("万俟卨"), "wsx");
    // No two-character surname gets a reading of its own: each character is looked up singly, the
    // first by its surname reading.
    row("欧阳 by its characters", QStringLiteral("欧阳修"), "oyx");
    row("诸葛 by its characters", QStringLiteral("诸葛亮"), "zgl");
}

void TestPinyin::names()
{
    QFETCH(QString, name);
    QFETCH(QString, initials);
    // The whole name goes through PinyinInitials::of in one call and must match the row exactly,
    // including case.
    QCOMPARE(PinyinInitials::of(name), initials);
}

void TestPinyin::commonSurnames_data()
{
    QTest::addColumn<QString>("surname");
    QTest::addColumn<QString>("initial");

    // Each surname followed by the initial of its reading.
    const QString pairs = QStringLiteral(
        "王w李l张z刘l陈c杨y黄h赵z吴w周z"
        "徐x孙s马m朱z胡h郭g何h高g林l罗l"
        "郑z梁l谢x宋s唐t许x韩h冯f邓d曹c"
        "彭p曾z肖x田t董d袁y潘p于y蒋j蔡c"
        "余y杜d叶y程c苏s魏w吕l丁d任r沈s"
        "姚y卢l姜j崔c钟z谭t陆l汪w范f金j"
        "石s廖l贾j夏x韦w付f方f白b邹z孟m"
        "熊x秦q邱q江j尹y薛x闫y段d雷l侯h"
        "龙l史s陶t黎l贺h顾g毛m郝h龚g邵s"
        "万w钱q严y覃q武w戴d莫m孔k向x汤t");
    // The string is walked two characters at a time, a surname and then its initial; `i + 1 <
    // size` stops before a trailing unpaired character. The surname itself serves as the row tag.
    for (qsizetype i = 0; i + 1 < pairs.size(); i += 2)
        QTest::newRow(qPrintable(pairs.mid(i, 1))) << pairs.mid(i, 1) << pairs.mid(i + 1, 1);
}

void TestPinyin::commonSurnames()
{
    QFETCH(QString, surname);
    QFETCH(QString, initial);
    // 一 is appended so the surname is not the whole name and its reading is the surname one; 一
    // adds y, so 曾 must give "zy".
    QCOMPARE(PinyinInitials::of(surname + QStringLiteral("一")), initial + QLatin1Char('y'));
}

void TestPinyin::entries()
{
    using PinyinInitials::Entry;
    const std::vector<Entry> &all = PinyinInitials::entries();
    // The table must hold more than 20000 entries; on failure the message shows the actual size.
    QVERIFY2(all.size() > 20000, qPrintable(QString::number(all.size())));

    // Entries must be in strictly increasing code-point order with no duplicates; the binary
    // search in find depends on it.
    for (size_t i = 1; i < all.size(); ++i)
        QVERIFY2(all[i - 1].ch < all[i].ch, qPrintable(QString::number(all[i].ch, 16)));

    // find searches the sorted table with lower_bound and returns null unless the entry found has
    // exactly the code point asked for.
    const auto find = [&all](char32_t ch) -> const Entry * {
        const auto it = std::lower_bound(all.begin(), all.end(), ch,
                                         [](const Entry &e, char32_t c) { return e.ch < c; });
        return it != all.end() && it->ch == ch ? &*it : nullptr;
    };
    // initial is the common reading's letter and surname the letter used when the character starts
    // a name.
    struct Expected { char32_t ch; char initial; char surname; };
    // ASCII letters map to their lower-case form and digits to themselves in both columns; 单, 曾
    // and 区 show the surname column differing from the common one.
    const Expected expected[] = {
        {U'a', 'a', 'a'}, {U'A', 'a', 'a'}, {U'z', 'z', 'z'}, {U'Z', 'z', 'z'}, {U'0', '0', '0'}, {U'7', '7', '7'},
        {U'〇', 'l', 'l'}, {U'张', 'z', 'z'}, {U'单', 'd', 's'}, {U'曾', 'c', 'z'}, {U'区', 'q', 'o'},
    };
    for (const Expected &e : expected) {
        const Entry *got = find(e.ch);
        QVERIFY2(got, qPrintable(QString::number(e.ch, 16)));
        QCOMPARE(got->initial, e.initial);
        QCOMPARE(got->surname, e.surname);
    }
    // Punctuation and underscore have no entries, so names drop them; U+3400 and U+20000 are
    // ideographs with no reading in the table, while 㛃 from the same first extension does have
    // one.
    for (char32_t none : {U' ', U'·', U'_', U'%', U'\u3400', U'\U00020000'})
        QVERIFY2(!find(none), qPrintable(QString::number(none, 16)));

    // Only letters and digits reach the database column.
    for (const Entry &e : all) {
        // Every entry in both columns must be a lower-case ASCII letter or a digit.
        const auto ok = [](char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); };
        QVERIFY2(ok(e.initial) && ok(e.surname), qPrintable(QString::number(e.ch, 16)));
    }
}

// QTEST_APPLESS_MAIN runs the slots without creating a QApplication.
QTEST_APPLESS_MAIN(TestPinyin)
#include "tst_pinyin.moc"
