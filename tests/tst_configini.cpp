/*
 * Tests ConfigIni with Qt Test data-driven cases. Each *_data slot builds a table of rows. The
 * matching slot fetches one row, writes raw bytes to a file with writeBytes, and constructs
 * ConfigIni on that path. It then compares what the read and write methods return and, for writes,
 * the exact bytes readBytes finds on disk. Slots that only read share m_dir and reuse one file
 * name per slot. Slots that need a missing file, a folder in the way or changed permissions make
 * their own QTemporaryDir.
 */
#include "base/configini.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// A failing QVERIFY2 or QCOMPARE here marks the current test as failed but returns only from this
// helper, so the calling slot goes on with whatever file exists.
void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(path));
    QCOMPARE(file.write(bytes), bytes.size());
}

// An unopenable or missing file gives an empty array, the same as an empty file, so checks that
// must tell those apart use QFile::exists instead.
QByteArray readBytes(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

QStringList filesIn(const QString &dir)
{
    // Hidden files are listed too, so a stray dot-file created beside the ini would break the
    // comparison in fileNameCase; the list is sorted by name so it can be compared with a sorted
    // expected list.
    return QDir(dir).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

} // namespace

class TestConfigIni : public QObject
{
    Q_OBJECT

private slots:
    void reading_data();
    void reading();
    void defaults_data();
    void defaults();
    void readInteger_data();
    void readInteger();
    void readBool_data();
    void readBool();
    void writeReadsBackFromFile();
    void rewrite_data();
    void rewrite();
    void unwritable_data();
    void unwritable();
    void fileNameCase_data();
    void fileNameCase();
    void reload();
    void exists();
    void twoCopiesKeepEachOthersSettings();
    void filesPrivate();

private:
    // Created once for the whole test object; rows of one slot write to the same file name in it,
    // so each row overwrites the previous row's file.
    QTemporaryDir m_dir;
};

void TestConfigIni::reading_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("expected");

    // Passed as the default in reading(); a row expecting this sentinel means ConfigIni found no
    // value at all.
    const QString def = QStringLiteral("<default>");
    QTest::newRow("section and key lower-case") << QByteArray("[Config]\nCurOperName=张三\n")
                                                << "config" << "curopername" << "张三";
    QTest::newRow("section and key upper-case") << QByteArray("[config]\ncuropername=x\n")
                                                << "CONFIG" << "CUROPERNAME" << "x";
    // Only the outer blanks are trimmed from names and value; the inner blank of "Cur Oper" stays
    // part of the key.
    QTest::newRow("blanks around names and =") << QByteArray("[ Config ]\n  Cur Oper  =  value  \n")
                                               << "Config" << "Cur Oper" << "value";
    QTest::newRow("Chinese names") << QByteArray("[系统]\n用户 = 李四\n") << "系统" << "用户" << "李四";
    QTest::newRow("trailing separator kept") << QByteArray("[a]\npath = C:/data/ \n") << "a" << "path" << "C:/data/";
    // An existing but empty value is returned as "", not as the default.
    QTest::newRow("empty value is not the default") << QByteArray("[a]\nk=\n") << "a" << "k" << "";
    QTest::newRow("missing key") << QByteArray("[a]\nother=1\n") << "a" << "k" << def;
    QTest::newRow("missing section") << QByteArray("[a]\nk=1\n") << "b" << "k" << def;
    QTest::newRow("key belongs to its own section") << QByteArray("[a]\nk=1\n[b]\n") << "b" << "k" << def;
    // Keys above the first header belong to the section named "".
    QTest::newRow("nameless section") << QByteArray("k=top\n[a]\nk=in a\n") << "" << "k" << "top";
    QTest::newRow("named after nameless") << QByteArray("k=top\n[a]\nk=in a\n") << "a" << "k" << "in a";
    QTest::newRow("comments are not keys") << QByteArray("[a]\n;k=1\n#k=2\n   ; k=3\n") << "a" << "k" << def;
    QTest::newRow("key after comment") << QByteArray("[a]\n; note\nk=3\n") << "a" << "k" << "3";
    QTest::newRow("= inside value") << QByteArray("[a]\nk=a=b\n") << "a" << "k" << "a=b";
    QTest::newRow("; inside value") << QByteArray("[a]\nk=x ; not a comment\n") << "a" << "k" << "x ; not a comment";
    // Keys match regardless of case, so k and K are the same key and the first line read is kept.
    QTest::newRow("first duplicate wins") << QByteArray("[a]\nk=first\nK=second\n") << "a" << "k" << "first";
    // A section header seen again under another case continues the same section, so k in the later
    // [A] block is found under "a".
    QTest::newRow("repeated section") << QByteArray("[a]\nx=1\n[b]\n[A]\nk=later\n") << "a" << "k" << "later";
    QTest::newRow("BOM") << QByteArray("\xEF\xBB\xBF[a]\nk=v\n") << "a" << "k" << "v";
    QTest::newRow("CRLF") << QByteArray("[a]\r\nk=v\r\nz=w\r\n") << "a" << "k" << "v";
    // Lone CR also ends a line; reading z, the last key, checks that the trailing CR is handled
    // too.
    QTest::newRow("lone CR") << QByteArray("[a]\rk=v\rz=w\r") << "a" << "z" << "w";
    QTest::newRow("no final line break") << QByteArray("[a]\nk=v") << "a" << "k" << "v";
    QTest::newRow("garbage line ignored") << QByteArray("[a]\njunk line\n=orphan\nk=v\n") << "a" << "k" << "v";
    // "[b" lacks its closing bracket, so it starts no section and k stays in [a].
    QTest::newRow("broken header is no section") << QByteArray("[a]\n[b\nk=v\n") << "a" << "k" << "v";
}

void TestConfigIni::reading()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, expected);

    const QString path = m_dir.filePath(QStringLiteral("reading.ini"));
    writeBytes(path, content);
    // Reads are done on a const object.
    const ConfigIni ini(path);
    const QString value = ini.ReadString(section, key, QStringLiteral("<default>"));
    QCOMPARE(value, expected);
    // An empty value must come back as an empty, non-null QString.
    QCOMPARE(value.isNull(), false);
}

void TestConfigIni::defaults_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QByteArray>("content");

    // 1024 bytes of (i * 7) & 0xff; since 7 is odd, every block of 256 bytes holds each byte value
    // once, including zero bytes.
    QByteArray binary;
    for (int i = 0; i < 1024; ++i)
        binary.append(char((i * 7) & 0xff));

    // "missing" writes nothing, "file" writes the content and "folder" puts a directory where the
    // file would be.
    QTest::newRow("missing") << "missing" << QByteArray();
    QTest::newRow("empty") << "file" << QByteArray();
    QTest::newRow("only BOM") << "file" << QByteArray("\xEF\xBB\xBF");
    QTest::newRow("garbage text") << "file" << QByteArray("this is not an ini file\n{ \"a\": 1 }\n");
    QTest::newRow("binary") << "file" << binary;
    QTest::newRow("invalid UTF-8") << "file" << QByteArray("\xff\xfe\xc3[\x80" "Config]\xc0\n");
    QTest::newRow("folder at the path") << "folder" << QByteArray();
}

void TestConfigIni::defaults()
{
    QFETCH(QString, kind);
    QFETCH(QByteArray, content);

    // A fresh folder per row, so a "missing" row cannot see a file or directory left by another
    // row.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("config.ini"));
    if (kind == QLatin1String("file"))
        writeBytes(path, content);
    else if (kind == QLatin1String("folder"))
        QVERIFY(QDir().mkdir(path));

    const ConfigIni ini(path);
    QCOMPARE(ini.ReadString(QStringLiteral("Config"), QStringLiteral("CurOperName"), QStringLiteral("def")),
             QStringLiteral("def"));
    QCOMPARE(ini.ReadInteger(QStringLiteral("Config"), QStringLiteral("Count"), 7), 7);
    QCOMPARE(ini.ReadBool(QStringLiteral("Config"), QStringLiteral("Flag"), true), true);
    // Even the "invalid UTF-8" row, whose bytes contain the word Config, must not yield a section.
    QVERIFY(!ini.SectionExists(QStringLiteral("Config")));

    // Reading never writes.
    if (kind == QLatin1String("missing"))
        QVERIFY(!QFile::exists(path));
    else if (kind == QLatin1String("file"))
        QCOMPARE(readBytes(path), content);
}

void TestConfigIni::readInteger_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("expected");

    // -99 matches no valid row's value, so a wrong fallback to the default shows up.
    const int def = -99;
    QTest::newRow("plain") << "42" << 42;
    QTest::newRow("blanks") << "  -7  " << -7;
    QTest::newRow("plus sign") << "+5" << 5;
    QTest::newRow("zero") << "0" << 0;
    // Parsed as decimal, not octal: "010" gives 10.
    QTest::newRow("leading zeros are decimal") << "010" << 10;
    QTest::newRow("largest") << "2147483647" << 2147483647;
    // Written through a long long literal because 2147483648 does not fit in int; the cast yields
    // the smallest int.
    QTest::newRow("smallest") << "-2147483648" << int(-2147483648LL);
    // One past the largest int gives the default rather than a wrapped value.
    QTest::newRow("overflow") << "2147483648" << def;
    QTest::newRow("empty") << "" << def;
    QTest::newRow("word") << "abc" << def;
    QTest::newRow("trailing letters") << "12abc" << def;
    QTest::newRow("fraction") << "1.5" << def;
    // Hexadecimal is not recognised; "0x10" gives the default, not 16.
    QTest::newRow("hex") << "0x10" << def;
    QTest::newRow("inner blank") << "1 000" << def;
}

void TestConfigIni::readInteger()
{
    QFETCH(QString, value);
    QFETCH(int, expected);

    const QString path = m_dir.filePath(QStringLiteral("integer.ini"));
    // An empty row writes "n=", so the key exists with an empty value and must still give the
    // default.
    writeBytes(path, "[a]\nn=" + value.toUtf8() + "\n");
    const ConfigIni ini(path);
    QCOMPARE(ini.ReadInteger(QStringLiteral("a"), QStringLiteral("n"), -99), expected);
    // Checked on every row: a missing key always gives the default.
    QCOMPARE(ini.ReadInteger(QStringLiteral("a"), QStringLiteral("missing"), -99), -99);
}

void TestConfigIni::readBool_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("def");
    QTest::addColumn<bool>("expected");

    // Recognised words override a default of the opposite value.
    for (const char *word : {"1", "true", "TRUE", "Yes", "on", "On"})
        QTest::addRow("%s", word) << QString::fromLatin1(word) << false << true;
    for (const char *word : {"0", "false", "False", "NO", "off", "OFF"})
        QTest::addRow("%s", word) << QString::fromLatin1(word) << true << false;
    // Anything else gives the default, whichever it is.
    for (const char *word : {"", "2", "-1", "y", "n", "maybe", "truex"}) {
        // Each unrecognised word is tried with both defaults, so a result that ignores def fails
        // one of the pair; "truex" shows that a recognised prefix is not enough.
        QTest::addRow("'%s' default true", word) << QString::fromLatin1(word) << true << true;
        QTest::addRow("'%s' default false", word) << QString::fromLatin1(word) << false << false;
    }
}

void TestConfigIni::readBool()
{
    QFETCH(QString, value);
    QFETCH(bool, def);
    QFETCH(bool, expected);

    const QString path = m_dir.filePath(QStringLiteral("bool.ini"));
    // Blanks around "=" and after the value check that words are recognised after trimming.
    writeBytes(path, "[a]\nb = " + value.toUtf8() + " \n");
    const ConfigIni ini(path);
    QCOMPARE(ini.ReadBool(QStringLiteral("a"), QStringLiteral("b"), def), expected);
}

void TestConfigIni::writeReadsBackFromFile()
{
    QTemporaryDir dir;
    // The parent folders do not exist yet.
    const QString path = dir.filePath(QStringLiteral("sub/folder/config.ini"));
    {
        // The object's life ends with this block, before the file's bytes are checked.
        ConfigIni ini(path);
        QVERIFY(ini.WriteString(QStringLiteral("Config"), QStringLiteral("CurOperName"), QStringLiteral("张三")));
        // "config" and "CONFIG" land in the same section as "Config", whose first spelling is the
        // one written to the file.
        QVERIFY(ini.WriteInteger(QStringLiteral("config"), QStringLiteral("Count"), -12));
        // Booleans are stored as 1 and 0, as the expected bytes show.
        QVERIFY(ini.WriteBool(QStringLiteral("CONFIG"), QStringLiteral("On"), true));
        QVERIFY(ini.WriteBool(QStringLiteral("Config"), QStringLiteral("Off"), false));
        // Updates the existing CurOperName line in place, keeping its spelling, so the file ends
        // with four keys, not five.
        QVERIFY(ini.WriteString(QStringLiteral("Config"), QStringLiteral("curopername"), QStringLiteral("李四")));
        QCOMPARE(ini.fileName(), path);
    }

    QCOMPARE(readBytes(path), QByteArray("[Config]\nCurOperName=李四\nCount=-12\nOn=1\nOff=0\n"));

    const ConfigIni fresh(path);
    QCOMPARE(fresh.ReadString(QStringLiteral("config"), QStringLiteral("CURopername")), QStringLiteral("李四"));
    QCOMPARE(fresh.ReadInteger(QStringLiteral("Config"), QStringLiteral("count")), -12);
    QCOMPARE(fresh.ReadBool(QStringLiteral("Config"), QStringLiteral("On"), false), true);
    QCOMPARE(fresh.ReadBool(QStringLiteral("Config"), QStringLiteral("Off"), true), false);
}

void TestConfigIni::rewrite_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QByteArray>("after");

    // Only the value changes; the key's spelling, the blanks around "=" and the following line
    // stay as they were.
    QTest::newRow("existing key keeps spelling, spacing and place")
        << QByteArray("; head\n[Config]\nCurOperName = old\nOther=1\n") << "config" << "curopername" << "new"
        << QByteArray("; head\n[Config]\nCurOperName = new\nOther=1\n");
    // y is placed right after x=1, before the blank line and the comment that precede [net].
    QTest::newRow("new key after the section's last key")
        << QByteArray("[a]\nx=1\n\n; network\n[net]\nh=2\n") << "A" << "y" << "3"
        << QByteArray("[a]\nx=1\ny=3\n\n; network\n[net]\nh=2\n");
    // With no keys, the new key goes after the section's comment but before the blank line that
    // ends the section.
    QTest::newRow("new key in a section without keys")
        << QByteArray("[a]\n; about a\n\n[b]\n") << "a" << "k" << "v"
        << QByteArray("[a]\n; about a\nk=v\n\n[b]\n");
    // The missing final line break is added, then a blank line and the new header.
    QTest::newRow("new section at the end")
        << QByteArray("[a]\nx=1") << "New Section" << "k" << "v"
        << QByteArray("[a]\nx=1\n\n[New Section]\nk=v\n");
    // The file already ends with a blank line, so none is added before [b].
    QTest::newRow("new section after a blank line")
        << QByteArray("[a]\nx=1\n\n") << "b" << "k" << "v"
        << QByteArray("[a]\nx=1\n\n[b]\nk=v\n");
    QTest::newRow("empty file") << QByteArray() << "Config" << "k" << "v" << QByteArray("[Config]\nk=v\n");
    // A key for the nameless section goes after the leading comment and before the first header.
    QTest::newRow("nameless section")
        << QByteArray("; top\n[a]\n") << "" << "k" << "v" << QByteArray("; top\nk=v\n[a]\n");
    QTest::newRow("first duplicate is updated")
        << QByteArray("[a]\nk=1\nK=2\n") << "a" << "k" << "9" << QByteArray("[a]\nk=9\nK=2\n");
    QTest::newRow("key in a repeated section")
        << QByteArray("[a]\nx=1\n[b]\n[A]\nk=1\n") << "a" << "k" << "2"
        << QByteArray("[a]\nx=1\n[b]\n[A]\nk=2\n");
    QTest::newRow("comments, garbage and invalid UTF-8 survive")
        << QByteArray("#c\n[a]\njunk \xff\xfe here\n  ; indented\n\n[broken\nk=1\n") << "a" << "k" << "2"
        << QByteArray("#c\n[a]\njunk \xff\xfe here\n  ; indented\n\n[broken\nk=2\n");
    // The BOM is kept while CRLF line breaks are rewritten as LF.
    QTest::newRow("BOM kept, CRLF becomes LF")
        << QByteArray("\xEF\xBB\xBF[a]\r\nk=1\r\n") << "a" << "k" << "2" << QByteArray("\xEF\xBB\xBF[a]\nk=2\n");
    // The line break in the value becomes a blank, so "b=two" cannot turn into a key of its own.
    QTest::newRow("line break cannot inject a key")
        << QByteArray() << "a" << "k" << "one\nb=two" << QByteArray("[a]\nk=one b=two\n");
    // The value is trimmed on write, just as a read would trim it.
    QTest::newRow("value trimmed as a read would")
        << QByteArray("[a]\nk=1\n") << "a" << "k" << "  C:/data/  " << QByteArray("[a]\nk=C:/data/\n");
}

void TestConfigIni::rewrite()
{
    QFETCH(QByteArray, before);
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, value);
    QFETCH(QByteArray, after);

    const QString path = m_dir.filePath(QStringLiteral("rewrite.ini"));
    writeBytes(path, before);
    ConfigIni ini(path);
    QVERIFY(ini.WriteString(section, key, value));
    QCOMPARE(readBytes(path), after);

    // What the object remembers matches what a fresh read of the file gives.
    const ConfigIni fresh(path);
    // The object's own state after a write must match what a new object reads from the file.
    QCOMPARE(ini.ReadString(section, key), fresh.ReadString(section, key));
}

void TestConfigIni::unwritable_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("parent is a file") << "parent file";
    QTest::newRow("folder at the path") << "folder";
    QTest::newRow("read-only folder") << "read-only";
}

void TestConfigIni::unwritable()
{
    QFETCH(QString, kind);

    QTemporaryDir dir;
    QString path;
    if (kind == QLatin1String("parent file")) {
        writeBytes(dir.filePath(QStringLiteral("plain.txt")), "x");
        // The parent path is a regular file, so no folder or file can be created below it.
        path = dir.filePath(QStringLiteral("plain.txt/config.ini"));
    } else if (kind == QLatin1String("folder")) {
        path = dir.filePath(QStringLiteral("config.ini"));
        QVERIFY(QDir().mkdir(path));
    } else {
        const QString folder = dir.filePath(QStringLiteral("locked"));
        QVERIFY(QDir().mkdir(folder));
        path = folder + QStringLiteral("/config.ini");
        writeBytes(path, "[a]\nk=old\n");
        // Removes the owner's write permission from the folder; the probe checks whether it is
        // enforced.
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        QFile probe(folder + QStringLiteral("/probe"));
        if (probe.open(QIODevice::WriteOnly)) {
            probe.remove();
            QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
            // Write permission is restored first so QTemporaryDir can delete the folder after the
            // skip.
            QSKIP("permissions are not enforced for this user");
        }
    }

    ConfigIni ini(path);
    QVERIFY(!ini.WriteString(QStringLiteral("a"), QStringLiteral("k"), QStringLiteral("new")));
    QVERIFY(!ini.WriteInteger(QStringLiteral("a"), QStringLiteral("n"), 5));
    QVERIFY(!ini.WriteBool(QStringLiteral("b"), QStringLiteral("f"), true));
    // Failed writes still update the values held by the object, so later reads see them.
    QCOMPARE(ini.ReadString(QStringLiteral("a"), QStringLiteral("k")), QStringLiteral("new"));
    QCOMPARE(ini.ReadInteger(QStringLiteral("a"), QStringLiteral("n")), 5);
    QCOMPARE(ini.ReadBool(QStringLiteral("b"), QStringLiteral("f")), true);
    QVERIFY(ini.SectionExists(QStringLiteral("b")));

    if (kind == QLatin1String("read-only")) {
        QCOMPARE(readBytes(path), QByteArray("[a]\nk=old\n"));
        // Gives the folder write permission again so QTemporaryDir can remove it.
        QFile::setPermissions(QFileInfo(path).path(),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
}

void TestConfigIni::fileNameCase_data()
{
    QTest::addColumn<QStringList>("files");    // each holds k=<its own name>
    QTest::addColumn<QStringList>("folders");
    QTest::addColumn<QString>("used");
    QTest::addColumn<QString>("read");

    // The only file whose name differs just in case is found and used.
    QTest::newRow("only a differently cased file")
        << QStringList{"CONFIG.INI"} << QStringList() << "CONFIG.INI" << "CONFIG.INI";
    QTest::newRow("mixed case") << QStringList{"Config.Ini", "other.ini"} << QStringList() << "Config.Ini"
                                << "Config.Ini";
    // When the exact name and a differently cased one both exist, the exact name wins.
    QTest::newRow("exact name wins") << QStringList{"CONFIG.INI", "config.ini"} << QStringList() << "config.ini"
                                     << "config.ini";
    // config.ini.bak is not a match, so the path stays as given and the read finds nothing.
    QTest::newRow("no such file") << QStringList{"config.ini.bak"} << QStringList() << "config.ini" << "";
    // A folder with a matching name is ignored; the path stays as given.
    QTest::newRow("folders are not files") << QStringList() << QStringList{"CONFIG.INI"} << "config.ini" << "";
}

void TestConfigIni::fileNameCase()
{
    QFETCH(QStringList, files);
    QFETCH(QStringList, folders);
    QFETCH(QString, used);
    QFETCH(QString, read);

    QTemporaryDir dir;
    for (const QString &name : files)
        writeBytes(dir.filePath(name), "[a]\nk=" + name.toUtf8() + "\n");
    for (const QString &name : folders)
        QVERIFY(QDir().mkdir(dir.filePath(name)));

    ConfigIni ini(dir.filePath(QStringLiteral("config.ini")));
    QCOMPARE(ini.fileName(), dir.filePath(used));
    QCOMPARE(ini.ReadString(QStringLiteral("a"), QStringLiteral("k")), read);

    // The write goes to the same file; no second file appears.
    QVERIFY(ini.WriteString(QStringLiteral("a"), QStringLiteral("w"), QStringLiteral("1")));
    // Expected files: those created beforehand, plus the used name if the write had to create it.
    QStringList expected = files;
    if (!expected.contains(used))
        expected.append(used);
    expected.sort();
    QCOMPARE(filesIn(dir.path()), expected);
    // A new object on the used path proves the write landed in that file.
    QCOMPARE(ConfigIni(dir.filePath(used)).ReadString(QStringLiteral("a"), QStringLiteral("w")), QStringLiteral("1"));
}

// A file created after construction under another case is found only after Reload, which also
// changes fileName().
void TestConfigIni::reload()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("config.ini"));
    ConfigIni ini(path);

    // A file that appears later, under another letter case, is found on reload.
    const QString upper = dir.filePath(QStringLiteral("CONFIG.INI"));
    writeBytes(upper, "[a]\nk=1\n");
    QCOMPARE(ini.ReadString(QStringLiteral("a"), QStringLiteral("k")), QString());
    ini.Reload();
    QCOMPARE(ini.fileName(), upper);
    QCOMPARE(ini.ReadString(QStringLiteral("a"), QStringLiteral("k")), QStringLiteral("1"));

    writeBytes(upper, "[a]\nk=2\n");
    // The object keeps what it read, so the change on disk stays unseen until Reload.
    QCOMPARE(ini.ReadString(QStringLiteral("a"), QStringLiteral("k")), QStringLiteral("1"));
    ini.Reload();
    QCOMPARE(ini.ReadString(QStringLiteral("a"), QStringLiteral("k")), QStringLiteral("2"));

    QVERIFY(QFile::remove(upper));
    ini.Reload();
    // After the file is removed, Reload leaves no values behind.
    QVERIFY(!ini.ValueExists(QStringLiteral("a"), QStringLiteral("k")));
}

void TestConfigIni::exists()
{
    const QString path = m_dir.filePath(QStringLiteral("exists.ini"));
    writeBytes(path, "; only a comment up here\n[A]\nx=\n[Empty]\n");
    ConfigIni ini(path);
    QVERIFY(ini.SectionExists(QStringLiteral("a")));
    QVERIFY(ini.SectionExists(QStringLiteral("EMPTY")));
    QVERIFY(!ini.SectionExists(QStringLiteral("missing")));
    // Only a comment precedes [A], so no nameless section exists yet.
    QVERIFY(!ini.SectionExists(QString()));
    QVERIFY(ini.ValueExists(QStringLiteral("a"), QStringLiteral("X")));
    QVERIFY(!ini.ValueExists(QStringLiteral("a"), QStringLiteral("y")));
    // x belongs to [A]; [Empty] holds no keys.
    QVERIFY(!ini.ValueExists(QStringLiteral("empty"), QStringLiteral("x")));

    // Writing with a null section name creates the nameless section.
    QVERIFY(ini.WriteString(QString(), QStringLiteral("top"), QStringLiteral("1")));
    QVERIFY(ini.SectionExists(QString()));
}

// Two running copies of the program, each with the file as it read it at start.
void TestConfigIni::twoCopiesKeepEachOthersSettings()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("config.ini"));
    writeBytes(path, "; settings\n[config]\nds=/old/\n");
    ConfigIni first(path);
    ConfigIni second(path);

    // Updates the existing ds line, keeping its lower-case spelling.
    QVERIFY(first.WriteString(QStringLiteral("Config"), QStringLiteral("DS"), QStringLiteral("/new/")));
    // The expected bytes show this write keeps ds=/new/ from first, so a write merges with the
    // file on disk rather than overwriting it with the object's own copy.
    QVERIFY(second.WriteString(QStringLiteral("config"), QStringLiteral("CurOperName"), QStringLiteral("张三")));
    QVERIFY(first.WriteInteger(QStringLiteral("set"), QStringLiteral("awokeflag"), 1));

    // The second write adds CurOperName to [config]; the third adds a new [set] section after a
    // blank line.
    const QByteArray expected("; settings\n[config]\nds=/new/\nCurOperName=张三\n\n[set]\nawokeflag=1\n");
    QCOMPARE(readBytes(path), expected);
    // Each copy now also holds what the other wrote.
    QCOMPARE(first.ReadString(QStringLiteral("config"), QStringLiteral("curopername")), QStringLiteral("张三"));
    QCOMPARE(second.ReadString(QStringLiteral("config"), QStringLiteral("ds")), QStringLiteral("/new/"));
    // AwokeFlag matches awokeflag regardless of case; false is stored as 0, which ReadInteger
    // reads back.
    QVERIFY(second.WriteBool(QStringLiteral("set"), QStringLiteral("AwokeFlag"), false));
    QCOMPARE(second.ReadInteger(QStringLiteral("set"), QStringLiteral("awokeflag")), 0);
    QCOMPARE(readBytes(path), QByteArray("; settings\n[config]\nds=/new/\nCurOperName=张三\n\n[set]\nawokeflag=0\n"));
    // No lock file may be left beside the ini once the writes have finished.
    QVERIFY(!QFileInfo::exists(path + QStringLiteral(".lock")));
}

// The file may hold the server's password: only its owner reads it, whether
// it is new or was left readable by an older version.
void TestConfigIni::filesPrivate()
{
    QTemporaryDir dir;
    const QString fresh = dir.filePath(QStringLiteral("new/config.ini"));
    const QString old = dir.filePath(QStringLiteral("config.ini"));
    writeBytes(old, "[config]\n");
    // The existing file is made readable by group and others beforehand.
    QVERIFY(QFile::setPermissions(old, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                                           | QFileDevice::ReadOther));
    // One path lies in a folder not yet created, the other is the file made readable above; both
    // must end up owner-only after a write.
    for (const QString &path : {fresh, old}) {
        ConfigIni ini(path);
        QVERIFY(ini.WriteString(QStringLiteral("postgresql"), QStringLiteral("pgpassword"), QStringLiteral("secret")));
        const QFileDevice::Permissions p = QFileInfo(path).permissions();
        QVERIFY(p.testFlags(QFileDevice::ReadOwner | QFileDevice::WriteOwner));
        QCOMPARE(int(p & 0x00ff), 0);   // nothing for the group or others
    }
}

// Runs the tests with a QCoreApplication; the moc include is needed because Q_OBJECT is declared
// in this .cpp file.
QTEST_GUILESS_MAIN(TestConfigIni)
#include "tst_configini.moc"
