#pragma once

class WriteTransaction;

// The steps that take a database made by an older build from version n to
// n + 1 (cfg_schema.F_version). A database made new by this build already has
// what every step adds; the steps only bring older ones up to it.
namespace UpgradeSteps {
bool to2(WriteTransaction &tx);   // department-path columns as wide as the tree's paths
bool to3(WriteTransaction &tx);   // the company address (SysInfo.F_Name) widened
bool to4(WriteTransaction &tx);   // reference data of the identity lookup
bool to5(WriteTransaction &tx);   // the name search index, filled from the stored names
bool to6(WriteTransaction &tx);   // the name index as keys with the pinyin initials; the employee tally
bool to7(WriteTransaction &tx);   // the permits' expiry dates indexed for the expiry reminder
bool to8(WriteTransaction &tx);   // labour-law dates: retirement category, contract-type kinds
bool to9(WriteTransaction &tx);   // row versions, connected workstations, the audit trail
bool to10(WriteTransaction &tx);  // indexes for the statistics and query lists at a million employees
bool to11(WriteTransaction &tx);  // the working employees' birthdays counted, for the age bands
} // namespace UpgradeSteps
