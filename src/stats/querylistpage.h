#pragma once

#include "stats/querylists.h"
#include "stats/querystatement.h"

#include <QHash>
#include <QWidget>

class DataGrid;
class DateBox;
class QButtonGroup;
class QGroupBox;
class SqlPageModel;
class TdmData;

// One query list: its condition panel (period choice, range pickers and the
// condition fields of its member, in table order) over its result grid. The
// list window puts one of these under its tool bar, the detail statistics
// one per page.
class QueryListPage : public QWidget
{
    Q_OBJECT
public:
    QueryListPage(const QueryLists::Member &member, TdmData *dm, QWidget *parent = nullptr);

    const QueryLists::Member &member() const { return m_member; }
    DataGrid *grid() const { return m_grid; }
    SqlPageModel *model() const { return m_model; }
    QGroupBox *conditionPanel() const { return m_panel; }

    // What the controls hold now; the day is today's.
    QueryConditions conditions() const;
    // Composes the statement from the controls and opens it; a statement the
    // engine refuses is reported ("打开操作失败...") and leaves the list empty.
    bool runQuery();
    bool queried() const { return m_queried; }
    // The text over an empty result that says its period (本年) found nothing;
    // empty while the result has rows, before a query and with 历史.
    QString emptyListText() const;
    // The date-range text of the list as last queried (as the controls say
    // before the first query).
    QString memoDate() const;

    // 本年 / 历史 of the event lists; the range panel shows only with 历史.
    bool history() const;
    void setHistory(bool history);
    void RadioGroupClick();

    // Pickers: first of the month and now, unticked.
    void resetRange();
    void loadLayout();

    QWidget *input(const QString &control) const { return m_inputs.value(control); }

private:
    QWidget *buildField(const QueryLists::Field &field);

    QueryLists::Member m_member;
    TdmData *m_dm;
    SqlPageModel *m_model;
    DataGrid *m_grid;
    QGroupBox *m_panel;
    QButtonGroup *m_period = nullptr;
    QWidget *m_range = nullptr;
    DateBox *m_from = nullptr;
    DateBox *m_to = nullptr;
    QHash<QString, QWidget *> m_inputs;
    QHash<QString, QButtonGroup *> m_choices;
    QueryConditions m_last;
    bool m_queried = false;
};
