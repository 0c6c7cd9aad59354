#pragma once

#include "report/reportdata.h"
#include "report/reportrenderer.h"
#include "report/reporttemplate.h"

#include <memory>
#include <vector>

class JobControl;
class ReportFeedRows;

// A report's template filled with its data on a thread of its own, while the
// windows keep painting: reading a long list is most of the time a report
// takes before its preview. (Its pages are laid out on the GUI thread after:
// the fonts a layout holds belong to the thread that made it.)
//
// Made on the GUI thread, it takes the data apart from the windows: a paged
// list is read again on a connection of its own, in order, as the template
// asks for its rows (the list as it is then), its current row read at once;
// any other model's rows are copied. run() then works on the job's thread,
// reporting how many rows it has read and stopping at a cancel.
class ReportJob
{
public:
    ReportJob(const ReportTemplate &tpl, const ReportData &data);
    ~ReportJob();
    ReportJob(const ReportJob &) = delete;
    ReportJob &operator=(const ReportJob &) = delete;

    // False when a list could not be read on a connection of its own; the
    // caller then makes the report itself.
    bool ready() const { return m_ready; }

    void run(JobControl &job);

    // The filled template; its error says 操作已取消。 after a cancel.
    const RenderedReport &rendered() const { return m_rendered; }

private:
    ReportTemplate m_template;
    ReportData m_data;
    std::vector<std::shared_ptr<ReportFeedRows>> m_feeds;
    bool m_ready = true;
    RenderedReport m_rendered;
};
