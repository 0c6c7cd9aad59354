#pragma once

#include "widgets/fieldspec.h"
#include "widgets/recordcursor.h"

#include <QHash>
#include <QObject>
#include <QSqlDatabase>
#include <QVariant>
#include <QVariantMap>
#include <QVector>
#include <functional>

class QGridLayout;
class QWidget;

// What sets one editor family's forms apart from another's; the fields carry
// everything else.
struct FormLooks {
    int captionSpacing = 6;         // between a caption and its box
    // Multi-line boxes below the short ones, at a fixed height with a scroll
    // bar; else each in its place across the form, taking the height left.
    bool memosBelow = true;
    // An always-set date is a date box with its tick hidden; else a plain date edit.
    bool tickedDates = false;
    int integerLimit = 1000000000;
    // A file name is a row across the form with "..." (btnBrowse) and 打开
    // (btnOpenFile); else a chooser box with 打开 (SpeedButton3) beside it.
    bool fileRow = false;
    int comboWidth = 0;             // the drop-downs' least width
};

// The controls of a record editor made from its fields: a grid of captions
// and boxes in table order (short fields two to a row), each box named by its
// field and held to its column's length. The form clears them to a new
// record's start values, loads a stored record, and reads back the values to
// store. A months box follows its two dates while the user changes them.
class RecordForm : public QObject
{
    Q_OBJECT
public:
    RecordForm(const QVector<FieldSpec> &fields, const QString &table, const FormLooks &looks, QWidget *owner);

    // The navigator DBNavigator1 of an editor in change mode: first, prior,
    // next and last record of its list.
    static QWidget *newNavigator(QWidget *parent, const std::function<void(RecordCursor::Move)> &moved);

    // The grid to place in the editor's layout.
    QGridLayout *grid() const { return m_grid; }
    QWidget *control(const QString &name) const { return m_controls.value(name); }
    // The text of a line, a drop-down or a memo; empty for other controls.
    QString text(const QString &control) const;

    // Tab order through the fields in table order, a file row's buttons after
    // its name; returns the last control (null without fields).
    QWidget *chainTabOrder();

    // Start values of a new record.
    void clear();
    // Each field from its stored column.
    void load(const std::function<QVariant(const QString &column)> &stored);
    void load(const FieldSpec &field, const QVariant &stored);

    // What the field would store; invalid for a text date that is no date.
    QVariant value(const FieldSpec &field) const;
    // The stored fields' values by `key` (column or param). False, after a
    // message and with the focus on the box, when one cannot be stored.
    bool read(QVariantMap &values, QString FieldSpec::*key) const;

    // The end box of a months box's two ticked dates when the end is before
    // the start; null otherwise.
    QWidget *endBeforeStart() const;

    // The stored fields' values by column, as value() gives them (no message).
    QVariantMap snapshot() const;
    // After a save refused because another workstation saved the record: the
    // stored fields from `stored`, except where the clerk changed a field
    // since `loaded` (a snapshot taken right after loading) and the stored
    // record did not; those keep what was typed. *storedValues gets the
    // snapshot of the stored record (the next save's "loaded"). Returns the
    // captions of the fields both changed.
    QStringList reload(const QVariantMap &loaded, const std::function<QVariant(const QString &column)> &stored,
                       QVariantMap *storedValues);
    // The editor's answer to a save refused because another workstation saved
    // record `id` of `table`: asks the clerk, and on 重新读取 reads the record
    // and reloads it as above, naming the fields both changed. *loaded and
    // *version then describe the stored record. False when the clerk cancels
    // or the record cannot be read (told).
    bool reloadAfterConflict(const QSqlDatabase &db, const QString &table, qint64 id, QVariantMap *loaded,
                             qint64 *version);

private:
    QWidget *make(const FieldSpec &field);
    QWidget *makeFileBox(const FieldSpec &field);
    void browseFile(const QString &control);
    void openFile(const QString &control) const;
    void followMonths(const FieldSpec &field);

    QVector<FieldSpec> m_fields;
    FormLooks m_looks;
    QWidget *m_owner;
    QGridLayout *m_grid;
    QHash<QString, QWidget *> m_controls;
    bool m_loading = false;   // clearing or loading: the months box is not recomputed
};
