#include "db/rowmerge.h"

#include "base/showmess.h"

namespace {

// Null and empty texts are one value to a form.
bool blank(const QVariant &v)
{
    return v.isNull() || (v.typeId() == QMetaType::QString && v.toString().isEmpty());
}

bool same(const QVariant &a, const QVariant &b)
{
    return (blank(a) && blank(b)) || a == b;
}

} // namespace

RowMerge::RowMerge(const QVariantMap &loaded, const QVariantMap &typed, const QVariantMap &stored)
    : m_values(stored)
{
    for (auto it = typed.cbegin(); it != typed.cend(); ++it) {
        const QString &field = it.key();
        const QVariant &was = loaded.value(field);
        if (same(it.value(), was))
            continue;   // this clerk left it alone: the stored value stands
        if (!stored.contains(field) || same(stored.value(field), was)) {
            m_values.insert(field, it.value());
            m_kept << field;
        } else if (!same(stored.value(field), it.value())) {
            m_collided << field;
        }
    }
}

bool RowMerge::askReload()
{
    return ShowMess(ReloadQuestionText, MessQuestion | MessReloadChoice) == MessYes;
}

void RowMerge::tellCollided(const QStringList &captions)
{
    if (!captions.isEmpty())
        ShowMess(CollidedText.arg(captions.join(QStringLiteral("、"))), MessInfo);
}
