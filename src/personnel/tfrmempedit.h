#pragma once

#include "base/identitynumber.h"

#include <QByteArray>
#include <QDialog>
#include <QImage>
#include <QVariantMap>
#include <functional>

class CodeComboBox;
class DateBox;
class DeptChooserEdit;
class MoneyEdit;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolButton;
class TdmData;
class EmployeeRecord;

// The employee record editor: one employee's master record with the photo,
// to add (new or copy) or to change. The list it came from (the main
// window's or the picker's) is reached through a Source only.
class TfrmEmpEdit : public QDialog
{
    Q_OBJECT
public:
    struct Source {
        std::function<qint64()> currentId;          // the list's current employee; 0: none
        std::function<bool(int move)> move;         // MainHub::Move: first, prior, next, last
        std::function<void(qint64 savedId)> saved;  // re-read the list and make the employee current
    };

    explicit TfrmEmpEdit(TdmData *dm, QWidget *parent = nullptr);

    void setSource(Source source) { m_source = std::move(source); }

    // 0 new, 1 change the current employee, 2 copy it; shows the window
    // modally and returns its result.
    int OpenEmpEdit(int mode);
    // The mode set and the fields loaded, without showing (OpenEmpEdit's first half).
    void prepare(int mode);
    void SetMode(bool edit);
    void SetPickerMode(bool on);
    void LoadFields(bool fromCurrent);

    // Handlers.
    void Button1Click();             // 确定(&O), also Ctrl+S
    void Button2Click();             // 取消(&C), also Esc
    void navigate(int move);         // DBNavigator1
    void loadPhotoClick();           // 载入图片, a double-click on the photo
    void clearPhotoClick();          // 清空显示
    void edtSFZcodeChange();         // fills birth date and sex from a complete number
    void cbUseFlagClick();           // 离职否: the leaving fields shown while it is ticked
    void edtSFZcodeExit();           // a 15-digit number is shown widened
    void cbbTXlbFollowSex();         // 退休类别 follows a change of sex
    void showRetirementDate();       // 法定退休日期 from birth date and 退休类别

    bool editMode() const { return m_editMode; }
    bool addFromPicker() const { return m_addFromPicker; }
    QString photoPath() const { return m_photoPath; }
    QImage photo() const { return m_photo; }
    // Sets the photo as loading it from a file does (the viewer's result).
    bool setPhotoFile(const QString &path);
    // The record as the controls hold it now.
    EmployeeRecord record() const;

    static inline const QString SalaryPattern = QStringLiteral("￥,0.00##;-￥,0.00##");

private:
    void buildForm();
    void showLeavingFields(bool shown);
    // Copying: the new employee keeps the organisational fields only.
    void clearPersonalFields();
    void showPhoto();
    qint64 currentId() const;
    // The controls from a record; `stored`: read from the database (else a new one).
    void showRecord(const EmployeeRecord &e, bool stored);
    // Another workstation saved the employee since he was loaded: on the
    // clerk's word, his stored values are shown with the clerk's own changes
    // that do not collide with them.
    void reloadAfterConflict();

    TdmData *m_dm;
    Source m_source;
    bool m_editMode = false;
    bool m_addFromPicker = false;
    qint64 m_loadedId = 0;        // the employee the fields were loaded from
    qint64 m_loadedVersion = 0;   // his F_version as loaded: the save writes only that version
    QVariantMap m_loadedValues;   // record().values() right after loading, to tell the clerk's changes
    QString m_photoPath;
    QImage m_photo;
    QByteArray m_photoBytes;      // what the photo was read from (stored or file bytes)
    IdentityNumber m_lastNumber;  // the last whole number the box held (loaded or typed)
    int m_womanDefault = 1;       // RetirementCategory a woman starts with (the option list's)

    QLineEdit *edtcode, *edtname, *edtDAcode, *edtXuexiao, *edtZhuanye, *edtjiguan, *edthomephone, *edtmovePhone,
        *edtAddress, *edtSFZcode, *edtGongziCode, *edtLZmem;
    QButtonGroup *m_sex, *m_married, *m_insured;
    QWidget *RadioGroup1, *RadioGroup2, *RadioGroup3;
    DeptChooserEdit *cbeDept;
    CodeComboBox *cbbduty, *cbbminzu, *cbbZZmianmao, *cbbXueliLB, *cbbXueli, *cbbJishuZC, *cbbLaiyuan, *cbbLZtype;
    QComboBox *cbbPYxingshi, *cbbHTqixian, *cbbTXlb;
    QLineEdit *edtTXdate;   // read-only: computed, never typed
    DateBox *dtpbiYe, *dtpBirthday, *dtpBegin, *dtpLZdate, *dtpQDdate, *dtpEndDate;
    MoneyEdit *ceGongZi;
    QCheckBox *cbUseFlag, *CheckBox1;
    QPlainTextEdit *Memo1, *Memo2;
    QLabel *Image1;
    QWidget *DBNavigator1;
    QPushButton *Button1, *Button2, *m_loadPhoto, *m_clearPhoto;
    QList<QWidget *> m_leaving;   // the leaving labels and boxes
};
