// Customers: a complete small application on the ZYNEX runtime. A menu
// leads to a form that adds a customer to CUSTOMER.DBF (made on first use)
// and to a browse of the file.
//
//   customers [FOLDER]                the terminal; the file in FOLDER (default .)
//   customers --headless KEYS [FOLDER]
//
// With --headless it runs on the headless console, KEYS typed one by one
// ("\r" is Enter, "\x1b" Esc), and prints every record at the end: the
// install test runs it that way.
#include <zynex/zynex.h>

#include <cstdio>
#include <exception>
#include <memory>
#include <string>
#include <string_view>

namespace {

constexpr uint8_t kDesk = 0x17, kTitle = 0x1F, kBox = 0x1E;

void OpenOrCreate(const std::string& path) {
  if (zynex::db::FileExists(path)) return;
  zynex::Table::Create(path, {{"NAME", 'C', 20},
                              {"CITY", 'C', 15},
                              {"CREDIT", 'N', 9, 2},
                              {"ACTIVE", 'L', 1},
                              {"SINCE", 'D', 8}});
}

void DrawDesk(const zynex::Table& customers) {
  zynex::Fill(1, 1, 80, 25, U'░', kDesk);
  zynex::Fill(1, 1, 80, 1, ' ', kTitle);
  zynex::Put(3, 1, "Customers", kTitle);
  zynex::Put(60, 1, std::to_string(customers.size()) + " on file", kTitle);
}

// The form for a new customer, in a box that goes away again.
void AddCustomer(zynex::Table& customers) {
  zynex::WindowScope box(15, 7, 65, 16);
  zynex::Fill(15, 7, 65, 16, ' ', kBox);
  zynex::Frame(15, 7, 65, 16, zynex::Line::Double, kBox);
  zynex::Put(17, 7, " New customer ", kBox);

  std::string name, city;
  double credit = 500;
  bool active = true;
  zynex::Date since = zynex::Date::Today();
  zynex::Form form;
  form.Get(18, 9, "Name    ", name, 20).Required().Picture("@!");
  form.Get(18, 10, "City    ", city, 15);
  form.Get(18, 11, "Credit  ", credit, 9).Decimals(2).Range(0.0, 99999.99);
  form.Get(18, 12, "Active  ", active);
  form.Get(18, 13, "Since   ", since).Valid([](const zynex::Date& d) { return !d.empty(); });
  zynex::Put(18, 15, "Ctrl-W saves, Esc leaves", kBox);
  if (form.Read() == zynex::kReadEscape) return;
  customers.Append({{"NAME", name},
                    {"CITY", city},
                    {"CREDIT", zynex::ValueText(credit)},
                    {"ACTIVE", zynex::ValueText(active)},
                    {"SINCE", zynex::ValueText(since)}});
}

void Run(zynex::Table& customers) {
  zynex::SetAllowEsc(true);
  for (;;) {
    DrawDesk(customers);
    switch (zynex::Choose("[A]dd a customer;[B]rowse the customers;E[x]it HEADING=\"Customers\"")) {
      case 1: AddCustomer(customers); break;
      case 2:
        if (customers.size() == 0) zynex::Ask("No customers yet", "BUTTONS= OK");
        else customers.Browse("NOAPPEND");
        break;
      default:
        if (zynex::Ask("Leave the program?", "BUTTONS= Yes No") == 'Y') return;
    }
  }
}

void Print(const zynex::Table& customers) {
  for (const auto& record : customers) {
    const zynex::Date since = record.DateOf("SINCE");
    std::printf("%ld %s|%s|%.2f|%c|%04d-%02d-%02d%s\n", record.number(), record.Text("NAME").c_str(),
                record.Text("CITY").c_str(), record.Number("CREDIT"), record.Logical("ACTIVE") ? 'T' : 'F',
                since.year, since.month, since.day, record.deleted() ? " deleted" : "");
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::string folder = ".";
  const char* keys = nullptr;
  int arg = 1;
  if (arg < argc && std::string_view(argv[arg]) == "--headless") {
    if (arg + 1 >= argc) {
      std::fprintf(stderr, "usage: customers [--headless KEYS] [FOLDER]\n");
      return 2;
    }
    keys = argv[arg + 1];
    arg += 2;
  }
  if (arg < argc) folder = argv[arg];
  try {
    auto session = keys ? std::make_unique<zynex::Session>(zynex::Headless{80, 25})
                        : std::make_unique<zynex::Session>();
    if (keys) session->headless()->text(keys);
    const std::string path = folder + "/CUSTOMER.DBF";
    OpenOrCreate(path);
    zynex::Table customers(path);
    Run(customers);
    if (keys) Print(customers);
  } catch (const std::exception& e) {  // zynex::Error, or a headless script that ran out
    std::fprintf(stderr, "customers: %s\n", e.what());
    return 1;
  }
  return 0;
}
