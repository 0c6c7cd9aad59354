#pragma once

#include <QString>
#include <QStringList>
#include <functional>

// The answers of the identity lookup ("身份查询") without its window: what an
// identity number says about its holder and where a mobile number was issued.
struct OriginAnswer
{
    QStringList lines;       // the memo's lines; empty when the input was refused
    QString message;         // a message to show (with its style), or empty
    int style = 0;
    bool selectInput = false;   // focus and select the input box
};

namespace OriginLookup {

// Place of a division code (EmpCard.F_County); empty when there is none.
using PlaceOf = std::function<QString(const QString &code)>;
// The first HandCard block holding a seven-digit prefix: area, city, area code,
// kind; empty when none.
using BlockOf = std::function<QStringList(int prefix)>;

// An 18-character number may end in X or x; its check character is verified
// and a wrong one reported in the answer, not refused.
OriginAnswer identity(const QString &input, const PlaceOf &placeOf);
OriginAnswer mobile(const QString &input, const BlockOf &blockOf);

// The place of a number's region: the county, else its city (first four digits
// and "00"), else its province (first two digits and "0000").
QString placeOfRegion(const QString &region6, const PlaceOf &placeOf);

} // namespace OriginLookup
