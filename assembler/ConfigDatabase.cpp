#include "assembler/ConfigDatabase.h"

#include "platform/Assert.h"

namespace brevik {

namespace {

// One line of configs.def; the tables are built from the lines in file order.
// The name is held in the row, not pointed to: a pointer per row would be a
// relocation for the loader to apply at every start, used or not.
struct ConfigRecord {
  char Kind;  // 'T' table, 'R' row, 'S' setting, 'V' value, 'K' device key
  char Name[15];
  uint32_t First, Second;
};

constexpr ConfigRecord kConfigRecords[] = {
#define CONFIG_TABLE(n) {'T', "", n, 0},
#define CONFIG_ROW(address, value) {'R', "", address, value},
#define CONFIG_SETTING(name, mask) {'S', name, mask, 0},
#define CONFIG_VALUE(name, bits) {'V', name, bits, 0},
#define CONFIG_KEY(key, table) {'K', key, table, 0},
#include "DivuzuroVizeZoveda/configs.def"
#undef CONFIG_TABLE
#undef CONFIG_ROW
#undef CONFIG_SETTING
#undef CONFIG_VALUE
#undef CONFIG_KEY
};

struct Database {
  std::vector<ConfigByteTable> Tables;
  std::vector<ConfigDeviceKey> Keys;
};

Database Build() {
  Database db;
  for (const ConfigRecord& r : kConfigRecords) {
    switch (r.Kind) {
      case 'T':
        KV_ASSERT(r.First == db.Tables.size());
        db.Tables.emplace_back();
        break;
      case 'R':
        KV_ASSERT(!db.Tables.empty());
        db.Tables.back().push_back({r.First, r.Second, {}});
        break;
      case 'S':
        KV_ASSERT(!db.Tables.empty() && !db.Tables.back().empty());
        db.Tables.back().back().Settings.push_back({r.Name, r.First, {}});
        break;
      case 'V':
        KV_ASSERT(!db.Tables.empty() && !db.Tables.back().empty() &&
                  !db.Tables.back().back().Settings.empty());
        db.Tables.back().back().Settings.back().Values.push_back({r.Name, r.First});
        break;
      default:
        KV_ASSERT(r.First < db.Tables.size());
        db.Keys.push_back({r.Name, r.First});
        break;
    }
  }
  return db;
}

// Built from the constant rows on first use and kept, unchanged, for the whole process.
const Database& TheDatabase() {
  static const Database db = Build();
  return db;
}

}  // namespace

const std::vector<ConfigByteTable>& ConfigTables() { return TheDatabase().Tables; }

const std::vector<ConfigDeviceKey>& ConfigDeviceKeys() { return TheDatabase().Keys; }

const ConfigByteTable* FindConfigTable(const std::string& key) {
  const Database& db = TheDatabase();
  for (const ConfigDeviceKey& k : db.Keys)
    if (k.Key == key) return &db.Tables[k.Table];
  return nullptr;
}

}  // namespace brevik
