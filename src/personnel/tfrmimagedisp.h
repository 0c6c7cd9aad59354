#pragma once

#include <QByteArray>
#include <QDialog>
#include <QImage>

class QAction;
class QLabel;
class QMenuBar;
class QScrollArea;
class QStatusBar;
class QToolBar;

// The photo viewer: shows a picture large, zooms it, loads another picture
// file, clears it or writes it out, and hands back the chosen file path.
class TfrmImageDisp : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmImageDisp(QWidget *parent = nullptr);

    static constexpr int OwnSizeLevel = 9;
    static double zoomFactor(int level);   // level 1 .. 15

    // The picture to show when the file of ViewPhoto cannot be read (the
    // editor's stored photo); `bytes` are what it was read from.
    void setPicture(const QImage &image, const QByteArray &bytes = {});
    // Shows the file modally; the path after 保存 (载入 and 清空 may have
    // changed it), the path passed in after 取消 or closing.
    QString ViewPhoto(const QString &path);

    // Loads a picture file: nothing for a missing file, the error message for
    // one that is no picture (the picture shown before stays). True when loaded.
    bool loadFile(const QString &path);

    void tbLoadClick();
    void tbExportClick();
    void tbClearClick();
    void tbZoomInClick();
    void tbZoomOutClick();
    void tbOriginalClick();
    void tbFullScreenClick();
    void leaveFullScreen();
    void tbSaveClick();
    void tbCancelClick();

    // Writes the picture as the filter at `filterIndex` (1 JPEG, 2 as it is
    // with ".gif", 3 BMP) says; returns the file written, empty on failure.
    QString exportTo(const QString &path, int filterIndex);

    QString currentPath() const { return m_currentPath; }
    int zoomLevel() const { return m_zoomLevel; }
    bool isFullScreenMode() const { return m_fullScreen; }
    QImage image() const { return m_image; }
    QString statusText(int panel) const;   // 0 path, 1 size, 2 zoom

    QSize sizeHint() const override { return {790, 580}; }

    static const QString LoadFilter;
    static const QString ExportFilter;

    void done(int result) override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showAtLevel(int level);
    void updateStatus();
    QAction *addCommand(const char *name, const char *caption, void (TfrmImageDisp::*handler)());

    QString m_currentPath;
    int m_zoomLevel = OwnSizeLevel;
    bool m_fullScreen = false;
    int m_scrollFrame = 0;   // the scroll box's frame, put back on leaving full screen
    QImage m_image;
    QByteArray m_bytes;   // the file or stored bytes the picture came from

    QMenuBar *MainMenu1;
    QToolBar *ToolBar1;
    QScrollArea *ScrollBox1;
    QLabel *Image1;
    QStatusBar *StatusBar1;
    QLabel *m_panels[3];
    QAction *tbLoad, *tbExport, *tbClear, *tbZoomIn, *tbZoomOut, *tbOriginal, *tbFullScreen, *tbSave, *tbCancel;
};
