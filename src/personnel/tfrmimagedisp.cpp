#include "personnel/tfrmimagedisp.h"

#include "base/privatefiles.h"
#include "base/showmess.h"
#include "personnel/employeephoto.h"
#include "widgets/dispformpos.h"
#include "widgets/filedialogs.h"
#include "widgets/modal.h"

#include <QAction>
#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>
#include <QToolBar>
#include <QVBoxLayout>

const QString TfrmImageDisp::LoadFilter =
    QStringLiteral("Image Files (*.bmp *.jpg *.jpeg *.gif *.png);;Bitmap Files (*.jpg *.jpeg);;Bitmap Files (*.gif);;Bitmap Files (*.bmp)");
const QString TfrmImageDisp::ExportFilter = QStringLiteral("Bitmap Files (*.jpg *.jpeg);;Bitmap Files (*.gif);;Bitmap Files (*.bmp)");

double TfrmImageDisp::zoomFactor(int level)
{
    static const double factors[] = {0.05, 0.07, 0.1, 0.15, 0.2, 0.3, 0.5, 0.7, 1.0, 1.5, 2, 3, 5, 7, 10};
    return factors[qBound(1, level, 15) - 1];
}

TfrmImageDisp::TfrmImageDisp(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmImageDisp"));
    setWindowTitle(QStringLiteral("图像显示"));
    resize(790, 580);

    tbLoad = addCommand("tbLoad", "载入", &TfrmImageDisp::tbLoadClick);
    tbExport = addCommand("tbExport", "输出", &TfrmImageDisp::tbExportClick);
    tbClear = addCommand("tbClear", "清空", &TfrmImageDisp::tbClearClick);
    tbZoomIn = addCommand("tbZoomIn", "放大", &TfrmImageDisp::tbZoomInClick);
    tbZoomOut = addCommand("tbZoomOut", "缩小", &TfrmImageDisp::tbZoomOutClick);
    tbOriginal = addCommand("tbOriginal", "原始", &TfrmImageDisp::tbOriginalClick);
    tbFullScreen = addCommand("tbFullScreen", "全屏", &TfrmImageDisp::tbFullScreenClick);
    tbSave = addCommand("tbSave", "保存", &TfrmImageDisp::tbSaveClick);
    tbCancel = addCommand("tbCancel", "取消", &TfrmImageDisp::tbCancelClick);

    ToolBar1 = new QToolBar(this);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // The browse buttons are there but never shown: the viewer shows one picture.
    for (const char *caption : {"首项", "前项", "后项", "末项"}) {
        QAction *browse = ToolBar1->addAction(QString::fromUtf8(caption));
        browse->setVisible(false);
    }
    ToolBar1->addActions({tbLoad, tbExport, tbClear});
    ToolBar1->addSeparator();
    ToolBar1->addActions({tbZoomIn, tbZoomOut, tbOriginal, tbFullScreen});
    ToolBar1->addSeparator();
    ToolBar1->addActions({tbSave, tbCancel});

    MainMenu1 = new QMenuBar(this);
    MainMenu1->setObjectName(QStringLiteral("MainMenu1"));
    QMenu *edit = MainMenu1->addMenu(QStringLiteral("编辑"));
    edit->addActions({tbLoad, tbExport, tbClear});
    edit->addSeparator();
    edit->addActions({tbSave, tbCancel});
    QMenu *zoom = MainMenu1->addMenu(QStringLiteral("缩放"));
    zoom->addActions({tbZoomIn, tbZoomOut});
    QAction *original = zoom->addAction(QStringLiteral("原始尺寸"));
    connect(original, &QAction::triggered, this, &TfrmImageDisp::tbOriginalClick);
    zoom->addAction(tbFullScreen);
    MainMenu1->addAction(QStringLiteral("退出"));   // a title without a command

    ScrollBox1 = new QScrollArea(this);
    ScrollBox1->setObjectName(QStringLiteral("ScrollBox1"));
    ScrollBox1->setAlignment(Qt::AlignCenter);
    ScrollBox1->setWidgetResizable(false);
    ScrollBox1->setBackgroundRole(QPalette::Dark);
    Image1 = new QLabel;
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setScaledContents(true);
    Image1->setContextMenuPolicy(Qt::CustomContextMenu);
    ScrollBox1->setWidget(Image1);
    connect(Image1, &QWidget::customContextMenuRequested, this, [this](const QPoint &at) {
        QMenu popup(this);
        popup.addActions({tbLoad, tbExport, tbClear});
        popup.exec(Image1->mapToGlobal(at));
    });

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    for (int i = 0; i < 3; ++i) {
        m_panels[i] = new QLabel(StatusBar1);
        StatusBar1->addWidget(m_panels[i], i == 0 ? 1 : 0);
    }

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->setMenuBar(MainMenu1);
    layout->addWidget(ToolBar1);
    layout->addWidget(ScrollBox1, 1);
    layout->addWidget(StatusBar1);

    installEventFilter(this);
    for (QWidget *w : findChildren<QWidget *>())
        w->installEventFilter(this);
    updateStatus();
}

QAction *TfrmImageDisp::addCommand(const char *name, const char *caption, void (TfrmImageDisp::*handler)())
{
    auto *a = new QAction(QString::fromUtf8(caption), this);
    a->setObjectName(QString::fromLatin1(name));
    connect(a, &QAction::triggered, this, handler);
    return a;
}

void TfrmImageDisp::setPicture(const QImage &image, const QByteArray &bytes)
{
    m_image = image;
    m_bytes = bytes;
    showAtLevel(OwnSizeLevel);
}

QString TfrmImageDisp::ViewPhoto(const QString &path)
{
    m_currentPath = path;
    loadFile(path);
    updateStatus();
    DispFormPos(this, 0);
    return RunModal(this) == QDialog::Accepted ? m_currentPath : path;
}

bool TfrmImageDisp::loadFile(const QString &path)
{
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return false;
    QByteArray bytes;
    QString error;
    const QImage image = EmployeePhoto::readFile(path, &bytes, &error);
    if (image.isNull()) {
        ShowMess(error, MessError);
        return false;
    }
    m_image = image;
    m_bytes = bytes;
    showAtLevel(OwnSizeLevel);
    return true;
}

void TfrmImageDisp::tbLoadClick()
{
    const QString file = PickOpenFile(this, QStringLiteral("载入"), QFileInfo(m_currentPath).absolutePath(), LoadFilter);
    if (file.isEmpty())
        return;
    if (loadFile(file))
        m_currentPath = file;
    updateStatus();
}

void TfrmImageDisp::tbExportClick()
{
    if (m_image.isNull())
        return;
    int filter = 1;
    const QString file = PickSaveFile(this, QStringLiteral("输出"), QString(), ExportFilter, &filter);
    if (!file.isEmpty())
        exportTo(file, filter);
}

QString TfrmImageDisp::exportTo(const QString &path, int filterIndex)
{
    const QFileInfo info(path);
    const QString base = info.path() + u'/' + info.completeBaseName();
    QString target;
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    switch (filterIndex) {
    case 2: {
        // The picture in the form it has now, whatever the name says.
        target = base + QStringLiteral(".gif");
        if (!m_bytes.isEmpty())
            bytes = m_bytes;
        else
            m_image.save(&buffer, "BMP");
        break;
    }
    case 3:
        target = base + QStringLiteral(".bmp");
        m_image.save(&buffer, "BMP");
        break;
    default:
        target = base + QStringLiteral(".jpg");
        m_image.convertToFormat(QImage::Format_RGB32).save(&buffer, "JPEG", 90);
        break;
    }
    QFile out(target);
    if (bytes.isEmpty() || !PrivateFiles::prepare(target) || !out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size()) {
        ShowMess(QStringLiteral("写入文件：") + target + QStringLiteral("时发生错误！"), MessError);
        return {};
    }
    return target;
}

void TfrmImageDisp::tbClearClick()
{
    m_image = QImage();
    m_bytes.clear();
    m_currentPath.clear();
    showAtLevel(OwnSizeLevel);
}

void TfrmImageDisp::tbZoomInClick()
{
    if (m_zoomLevel < 15)
        showAtLevel(m_zoomLevel + 1);
}

void TfrmImageDisp::tbZoomOutClick()
{
    if (m_zoomLevel > 1)
        showAtLevel(m_zoomLevel - 1);
}

void TfrmImageDisp::tbOriginalClick()
{
    showAtLevel(OwnSizeLevel);
}

void TfrmImageDisp::tbFullScreenClick()
{
    if (m_fullScreen)
        return;
    MainMenu1->hide();
    ToolBar1->hide();
    StatusBar1->hide();
    m_fullScreen = true;
    // The picture reaches every edge: no frame round the scroll box.
    m_scrollFrame = ScrollBox1->frameStyle();
    ScrollBox1->setFrameStyle(QFrame::NoFrame);
    // A change of window state, not of window flags: new flags re-create the
    // window, which hides it and so ends the dialog's run as if cancelled.
    setWindowState(windowState() | Qt::WindowFullScreen);
    showAtLevel(OwnSizeLevel);
}

void TfrmImageDisp::leaveFullScreen()
{
    if (!m_fullScreen)
        return;
    m_fullScreen = false;
    setWindowState(windowState() & ~Qt::WindowFullScreen);
    ScrollBox1->setFrameStyle(m_scrollFrame);
    MainMenu1->show();
    ToolBar1->show();
    StatusBar1->show();
    showAtLevel(OwnSizeLevel);
}

void TfrmImageDisp::done(int result)
{
    // Closed from full screen, the window keeps no full-screen state for
    // whatever reads its geometry or shows it again.
    leaveFullScreen();
    QDialog::done(result);
}

void TfrmImageDisp::tbSaveClick()
{
    accept();
}

void TfrmImageDisp::tbCancelClick()
{
    reject();
}

void TfrmImageDisp::showAtLevel(int level)
{
    m_zoomLevel = qBound(1, level, 15);
    if (m_image.isNull()) {
        Image1->clear();
        Image1->resize(0, 0);
    } else {
        const double f = zoomFactor(m_zoomLevel);
        const QSize size(qMax(1, qRound(m_image.width() * f)), qMax(1, qRound(m_image.height() * f)));
        Image1->setPixmap(QPixmap::fromImage(m_image));
        Image1->resize(size);
    }
    tbZoomIn->setEnabled(m_zoomLevel < 15);
    tbZoomOut->setEnabled(m_zoomLevel > 1);
    updateStatus();
}

void TfrmImageDisp::updateStatus()
{
    m_panels[0]->setText(m_currentPath);
    m_panels[1]->setText(m_image.isNull() ? QString() : QStringLiteral("%1x%2").arg(m_image.width()).arg(m_image.height()));
    m_panels[2]->setText(QStringLiteral("%1%").arg(qRound(zoomFactor(m_zoomLevel) * 100)));
}

QString TfrmImageDisp::statusText(int panel) const
{
    return panel >= 0 && panel < 3 ? m_panels[panel]->text() : QString();
}

bool TfrmImageDisp::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    auto *key = static_cast<QKeyEvent *>(event);
    QScrollBar *v = ScrollBox1->verticalScrollBar();
    QScrollBar *h = ScrollBox1->horizontalScrollBar();
    switch (key->key()) {
    case Qt::Key_Escape:
        if (!m_fullScreen)
            return false;   // the dialog's own Esc: cancel
        leaveFullScreen();
        return true;
    case Qt::Key_Backspace:
    case Qt::Key_Space:
    case Qt::Key_Slash:
        showAtLevel(OwnSizeLevel);
        return true;
    case Qt::Key_PageUp:
        v->triggerAction(QAbstractSlider::SliderPageStepSub);
        return true;
    case Qt::Key_PageDown:
        v->triggerAction(QAbstractSlider::SliderPageStepAdd);
        return true;
    case Qt::Key_Up:
        v->triggerAction(QAbstractSlider::SliderSingleStepSub);
        return true;
    case Qt::Key_Down:
        v->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        return true;
    case Qt::Key_Left:
        h->triggerAction(QAbstractSlider::SliderSingleStepSub);
        return true;
    case Qt::Key_Right:
        h->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        return true;
    default:
        return false;
    }
}
