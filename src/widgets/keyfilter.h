#pragma once

#include <QObject>
#include <functional>

class QLineEdit;
class QWidget;

// The keys every window shares: Enter moves to the next field (never inside
// multi-line text and never on a button, where it presses it), and optional
// shortcuts for save (Ctrl+S) and cancel (Esc). Installed once on a window.
class KeyFilter : public QObject
{
    Q_OBJECT
public:
    explicit KeyFilter(QWidget *window);

    void onSave(std::function<void()> handler) { m_save = std::move(handler); }
    void onCancel(std::function<void()> handler) { m_cancel = std::move(handler); }

    // Installs the filter on the window and every child it has now; the
    // window's single-line boxes lose control characters as they are typed.
    static KeyFilter *install(QWidget *window);

    // Typed or pasted control characters leave the box at once (see TypedText).
    static void cleanTyping(QLineEdit *edit);
    // The same, for a search box, which also takes at most SearchMaxLength characters.
    static void makeSearchBox(QLineEdit *edit);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *m_window;
    std::function<void()> m_save;
    std::function<void()> m_cancel;
};
