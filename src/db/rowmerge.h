#pragma once

#include <QStringList>
#include <QVariantMap>

// What an editor shows after its save was refused because another
// workstation saved the row meanwhile: the other clerk's values, except where
// only this clerk changed a field since loading it; there the typed value
// stays. A field both changed, to different values, takes the stored one and
// is named, so the clerk can look at it again before saving.
class RowMerge
{
public:
    // loaded: the fields as the editor loaded them; typed: as they are now in
    // the editor; stored: as the row holds them now. Keys are the fields.
    RowMerge(const QVariantMap &loaded, const QVariantMap &typed, const QVariantMap &stored);

    QVariantMap values() const { return m_values; }      // what the editor shows next
    QStringList kept() const { return m_kept; }          // fields that keep the typed value
    QStringList collided() const { return m_collided; }  // fields both changed; the stored value won

    // The question after a refused save; true when the clerk chose to reload.
    static bool askReload();
    // After a reload: names the fields both clerks changed (nothing when none).
    static void tellCollided(const QStringList &captions);

    static inline const QString ReloadQuestionText =
        QStringLiteral("该记录已被其他工作站修改。\n“重新读取”显示其他工作站保存的内容，您修改而对方未改动的内容保留在窗口中，"
                       "核对后再保存；“取消”不保存。");
    static inline const QString CollidedText = QStringLiteral("以下内容其他工作站也修改了，现显示的是对方保存的值，请核对：\n%1");

private:
    QVariantMap m_values;
    QStringList m_kept;
    QStringList m_collided;
};
