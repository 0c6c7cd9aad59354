#pragma once

class WriteTransaction;

// The reference tables of the identity lookup, filled from the seed files
// compiled into the program (src/db/refdata, made by
// scripts/make_reference_seed.js): EmpCard (division codes of identity numbers)
// and HandCard (mobile number blocks). PostCode has no shipped source; a site
// loads its own file (PostcodeLoader).
namespace ReferenceData {

// Fills EmpCard and HandCard when they are empty; tables that hold rows are
// left as they are (a site may have its own).
bool fill(WriteTransaction &tx);

} // namespace ReferenceData
