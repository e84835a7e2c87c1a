// qtv.exe's application manifest, read back from the program's own resources: one manifest, at
// RT_MANIFEST 1 where the system looks for it, well-formed XML (XmlLite's reader, which fails on
// the first fault), asking for common controls 6, per-monitor DPI awareness (version 2 first,
// with the older fallback), UTF-8 as the active code page, long paths and Windows 7 to 11; and
// taken whole by the system's own reader of manifests (an activation context made from it).
// Usage: manifest_test QTV_EXE
#include <gtest/gtest.h>
#include <windows.h>
#include <shlwapi.h>
#include <xmllite.h>

#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Set once by main from the single command-line argument, before RUN_ALL_TESTS; every test reads
// it and none changes it.
std::wstring qtvExe;  // the full path of the program under test

// A parsed element tree in which each element owns its children by value, so pointers from all and
// one stay valid only while the tree is left unchanged.
struct Element {
  std::wstring ns, name, text;
  // Filled through operator[], so two attributes with the same local name in different namespaces
  // keep only the value read last.
  std::map<std::wstring, std::wstring> attributes;  // by local name
  std::vector<Element> children;

  // The children of this name (and namespace, when one is given).
  std::vector<const Element*> all(std::wstring_view childName, std::wstring_view childNs = {}) const {
    // Pointers into children, in document order; an empty childNs accepts a child of any
    // namespace.
    std::vector<const Element*> found;
    for (const Element& child : children)
      if (child.name == childName && (childNs.empty() || child.ns == childNs)) found.push_back(&child);
    return found;
  }
  // Ignores namespaces, and gives null both for no match and for two or more, so a duplicated
  // child fails the callers' ASSERT_NE just as a missing one does.
  const Element* one(std::wstring_view childName) const {
    const auto found = all(childName);
    return found.size() == 1 ? found.front() : nullptr;
  }
};

// The document's root element; nullopt when the bytes are not well-formed XML.
std::optional<Element> parseXml(std::string_view bytes) {
  using CreateReader = HRESULT(WINAPI*)(REFIID, void**, IMalloc*);
  // Looked up at run time from xmllite.dll, once per process since the pointer is a function-local
  // static; if that fails, every later call reports the failure and returns nullopt.
  static const auto create = reinterpret_cast<CreateReader>(
      reinterpret_cast<void*>(::GetProcAddress(::LoadLibraryW(L"xmllite.dll"), "CreateXmlReader")));
  if (create == nullptr) ADD_FAILURE() << "no XmlLite";
  IXmlReader* reader = nullptr;
  if (create == nullptr || FAILED(create(__uuidof(IXmlReader), reinterpret_cast<void**>(&reader), nullptr)))
    return std::nullopt;
  IStream* stream = ::SHCreateMemStream(reinterpret_cast<const BYTE*>(bytes.data()), static_cast<UINT>(bytes.size()));
  std::optional<Element> root;
  std::vector<Element*> open;
  // Calls one of the reader's string getters through a member pointer and copies exactly length
  // characters, so the result does not depend on a terminating null.
  const auto text = [](HRESULT (STDMETHODCALLTYPE IXmlReader::*get)(LPCWSTR*, UINT*), IXmlReader* from) {
    LPCWSTR value = nullptr;
    UINT length = 0;
    (from->*get)(&value, &length);
    return std::wstring(value, length);
  };
  // The loop below runs only while this stays true; a missing stream or a failed SetInput keeps it
  // false from the start.
  bool wellFormed = stream != nullptr && SUCCEEDED(reader->SetInput(stream));
  XmlNodeType type{};
  HRESULT read = S_OK;
  // Read gives S_OK for each node, S_FALSE at the end of input and an error at the first malformed
  // spot, which also ends the loop.
  while (wellFormed && (read = reader->Read(&type)) == S_OK) {
    if (type == XmlNodeType_Element) {
      Element element;
      element.ns = text(&IXmlReader::GetNamespaceUri, reader);
      element.name = text(&IXmlReader::GetLocalName, reader);
      // Asked while the reader still sits on the element, before the attribute loop moves it away.
      const bool empty = reader->IsEmptyElement();
      for (HRESULT more = reader->MoveToFirstAttribute(); more == S_OK; more = reader->MoveToNextAttribute())
        element.attributes[text(&IXmlReader::GetLocalName, reader)] = text(&IXmlReader::GetValue, reader);
      // Puts the reader back on the element after the attribute walk, so the next Read continues
      // from the element.
      reader->MoveToElement();
      Element* placed = nullptr;
      // An element with nothing open is a root; a second root turns wellFormed false and ends the
      // loop, as with the trailing "<assembly/>" the first test appends.
      if (open.empty()) {
        wellFormed = !root.has_value();
        root = std::move(element);
        placed = &*root;
      } else {
        // Only open.back()'s children grow here, and all of its existing entries are closed
        // siblings, so the ancestor pointers held in open survive a reallocation.
        placed = &open.back()->children.emplace_back(std::move(element));
      }
      // A self-closing element produces no EndElement node, so pushing it would leave open
      // unbalanced.
      if (!empty) open.push_back(placed);
    } else if (type == XmlNodeType_EndElement) {
      if (!open.empty()) open.pop_back();
    } else if (type == XmlNodeType_Text && !open.empty()) {
      // Only Text nodes are collected; whitespace and CDATA nodes arrive with other node types and
      // are skipped.
      open.back()->text += text(&IXmlReader::GetValue, reader);
    }
  }
  // Accepted only when the reader reached the end (S_FALSE), every start tag was closed and one
  // root was seen; a manifest cut in half fails on one of these.
  wellFormed = wellFormed && read == S_FALSE && open.empty() && root.has_value();
  reader->Release();
  if (stream != nullptr) stream->Release();
  return wellFormed ? root : std::nullopt;
}

// Every RT_MANIFEST resource of the program: its id and its bytes.
std::map<std::wstring, std::string> manifestsOf(const std::wstring& program) {
  // Keyed by the id as decimal text for integer ids, so resource 1 appears as "1", or by the name
  // itself for string ids.
  std::map<std::wstring, std::string> found;
  const HMODULE module =
      ::LoadLibraryExW(program.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
  if (module == nullptr) {
    ADD_FAILURE() << "cannot load " << std::string(program.begin(), program.end()) << ": " << ::GetLastError();
    return found;
  }
  // Carries the output map through the LONG_PTR parameter, since the callback must be a
  // capture-less lambda to convert to the function pointer EnumResourceNamesW takes.
  struct Found {
    HMODULE module;
    std::map<std::wstring, std::string>* manifests;
  } context{module, &found};
  ::EnumResourceNamesW(
      module, RT_MANIFEST,
      [](HMODULE from, LPCWSTR, LPWSTR name, LONG_PTR param) -> BOOL {
        auto& into = *reinterpret_cast<Found*>(param);
        const std::wstring id = IS_INTRESOURCE(name) ? std::to_wstring(reinterpret_cast<ULONG_PTR>(name)) : name;
        const HRSRC resource = ::FindResourceW(from, name, RT_MANIFEST);
        const HGLOBAL loaded = resource != nullptr ? ::LoadResource(from, resource) : nullptr;
        const auto* bytes = loaded != nullptr ? static_cast<const char*>(::LockResource(loaded)) : nullptr;
        (*into.manifests)[id] = bytes != nullptr ? std::string(bytes, ::SizeofResource(from, resource)) : std::string();
        return TRUE;
      },
      reinterpret_cast<LONG_PTR>(&context));
  ::FreeLibrary(module);
  return found;
}

constexpr std::wstring_view kAssemblyNs = L"urn:schemas-microsoft-com:asm.v1";
constexpr std::wstring_view kApplicationNs = L"urn:schemas-microsoft-com:asm.v3";

TEST(Manifest, OneWellFormedManifestAtResourceOne) {
  const auto manifests = manifestsOf(qtvExe);
  ASSERT_EQ(manifests.size(), 1u);
  ASSERT_EQ(manifests.begin()->first, L"1");
  const std::string& bytes = manifests.begin()->second;
  // The bytes go into the failure message, so a rejected manifest appears in the log.
  ASSERT_TRUE(parseXml(bytes).has_value()) << bytes;
  // The reader finds a fault the manifest could have: cut short, an end tag missing, a
  // second root.
  EXPECT_FALSE(parseXml(bytes.substr(0, bytes.size() / 2)).has_value());
  std::string unclosed = bytes;
  // Removes the first dependency end tag, leaving that element unclosed.
  unclosed.erase(unclosed.find("</dependency>"), std::string_view("</dependency>").size());
  EXPECT_FALSE(parseXml(unclosed).has_value());
  EXPECT_FALSE(parseXml(bytes + "<assembly/>").has_value());
}

TEST(Manifest, AsksForCommonControlsSixDpiAwarenessUtf8LongPathsAndWindows7To11) {
  const auto manifests = manifestsOf(qtvExe);
  ASSERT_FALSE(manifests.empty());
  // Takes the first manifest in id order; the first test is the one that requires exactly one.
  const std::optional<Element> root = parseXml(manifests.begin()->second);
  ASSERT_TRUE(root.has_value());
  EXPECT_EQ(root->ns, kAssemblyNs);
  EXPECT_EQ(root->name, L"assembly");
  // at throws when the attribute is missing, and gtest reports the exception as a failure of this
  // test.
  EXPECT_EQ(root->attributes.at(L"manifestVersion"), L"1.0");

  // The namespace is checked at this level only; the lookups through one below accept any
  // namespace.
  const auto dependencies = root->all(L"dependency", kAssemblyNs);
  ASSERT_EQ(dependencies.size(), 1u);
  const Element* dependent = dependencies[0]->one(L"dependentAssembly");
  ASSERT_NE(dependent, nullptr);
  const Element* identity = dependent->one(L"assemblyIdentity");
  ASSERT_NE(identity, nullptr);
  const std::map<std::wstring, std::wstring> commonControls{
      {L"type", L"win32"}, {L"name", L"Microsoft.Windows.Common-Controls"}, {L"version", L"6.0.0.0"},
      {L"processorArchitecture", L"*"}, {L"publicKeyToken", L"6595b64144ccf1df"}, {L"language", L"*"}};
  // Comparing whole maps also rejects any extra attribute, not only a wrong value.
  EXPECT_EQ(identity->attributes, commonControls);

  const auto applications = root->all(L"application", kApplicationNs);
  ASSERT_EQ(applications.size(), 1u);
  const Element* settings = applications[0]->one(L"windowsSettings");
  ASSERT_NE(settings, nullptr);
  struct Setting {
    std::wstring_view ns, name, value;
  };
  const Setting expected[]{
      {L"http://schemas.microsoft.com/SMI/2005/WindowsSettings", L"dpiAware", L"true/pm"},
      {L"http://schemas.microsoft.com/SMI/2016/WindowsSettings", L"dpiAwareness", L"PerMonitorV2, PerMonitor"},
      {L"http://schemas.microsoft.com/SMI/2019/WindowsSettings", L"activeCodePage", L"UTF-8"},
      {L"http://schemas.microsoft.com/SMI/2016/WindowsSettings", L"longPathAware", L"true"},
  };
  for (const Setting& setting : expected) {
    SCOPED_TRACE(std::string(setting.name.begin(), setting.name.end()));
    const auto found = settings->all(setting.name, setting.ns);
    // An ASSERT here ends the whole test at the first setting that is missing or appears twice.
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0]->text, setting.value);
  }
  // Together with one match per entry, this rejects any setting beyond the four listed.
  EXPECT_EQ(settings->children.size(), std::size(expected));

  const auto compatibility = root->all(L"compatibility", L"urn:schemas-microsoft-com:compatibility.v1");
  ASSERT_EQ(compatibility.size(), 1u);
  const Element* supported = compatibility[0]->one(L"application");
  ASSERT_NE(supported, nullptr);
  std::vector<std::wstring> ids;
  for (const Element* os : supported->all(L"supportedOS")) ids.push_back(os->attributes.at(L"Id"));
  // The vector comparison is order-sensitive, so the manifest must list exactly these ids, in this
  // order, with no others.
  EXPECT_EQ(ids, (std::vector<std::wstring>{
                     L"{35138b9a-5d96-4fbd-8e2d-a2440225f93a}",  // Windows 7
                     L"{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}",  // Windows 8
                     L"{1f676c76-80e1-4239-95bb-83d0f6d0da78}",  // Windows 8.1
                     L"{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}",  // Windows 10 and 11
                 }));
}

// The system's own reader of manifests takes it: an activation context made from the program's
// resource 1 holds the common controls 6 beside the program, and answers its settings.
TEST(Manifest, TheSystemMakesAnActivationContextOfIt) {
  ACTCTXW request{};
  request.cbSize = sizeof request;
  // This flag makes the system read resource lpResourceName from the module at lpSource, rather
  // than treat lpSource as a manifest file.
  request.dwFlags = ACTCTX_FLAG_RESOURCE_NAME_VALID;
  request.lpSource = qtvExe.c_str();
  request.lpResourceName = MAKEINTRESOURCEW(1);
  const HANDLE context = ::CreateActCtxW(&request);
  ASSERT_NE(context, INVALID_HANDLE_VALUE) << ::GetLastError();

  // Each answer is a record followed by the texts it points to.
  const auto query = [context](DWORD* index, ULONG what) {
    SIZE_T needed = 0;
    ::QueryActCtxW(0, context, index, what, nullptr, 0, &needed);
    std::vector<BYTE> buffer(needed);
    // An empty result means either that no size was reported or that the second call failed;
    // callers assert on emptiness.
    if (needed == 0 || !::QueryActCtxW(0, context, index, what, buffer.data(), buffer.size(), nullptr)) buffer.clear();
    return buffer;
  };
  const std::vector<BYTE> details = query(nullptr, ActivationContextDetailedInformation);
  ASSERT_FALSE(details.empty());
  const DWORD assemblies =
      reinterpret_cast<const ACTIVATION_CONTEXT_DETAILED_INFORMATION*>(details.data())->ulAssemblyCount;
  bool commonControlsSix = false;
  // Asks indices 1 through ulAssemblyCount inclusive, one query per assembly.
  for (DWORD index = 1; index <= assemblies; ++index) {
    const std::vector<BYTE> buffer = query(&index, AssemblyDetailedInformationInActivationContext);
    ASSERT_FALSE(buffer.empty());
    const auto* assembly = reinterpret_cast<const ACTIVATION_CONTEXT_ASSEMBLY_DETAILED_INFORMATION*>(buffer.data());
    // The encoded identity length is in bytes, hence the division to get a count of WCHARs.
    const std::wstring identity(assembly->lpAssemblyEncodedAssemblyIdentity,
                                assembly->ulEncodedAssemblyIdentityLength / sizeof(WCHAR));
    // Matched as plain text in the encoded identity, e.g. a version attribute that begins with
    // "6.".
    if (identity.find(L"Microsoft.Windows.Common-Controls") != std::wstring::npos &&
        identity.find(L"version=\"6.") != std::wstring::npos)
      commonControlsSix = true;
  }
  EXPECT_TRUE(commonControlsSix);

  // Returns an empty string when the query fails, for example when the setting is absent or does
  // not fit in 64 characters, so the EXPECT_EQ then shows empty.
  const auto setting = [context](const wchar_t* ns, const wchar_t* name) {
    wchar_t value[64]{};
    SIZE_T written = 0;
    if (!::QueryActCtxSettingsW(0, context, ns, name, value, std::size(value), &written)) return std::wstring();
    return std::wstring(value);
  };
  EXPECT_EQ(setting(L"http://schemas.microsoft.com/SMI/2005/WindowsSettings", L"dpiAware"), L"true/pm");
  EXPECT_EQ(setting(L"http://schemas.microsoft.com/SMI/2016/WindowsSettings", L"dpiAwareness"),
            L"PerMonitorV2, PerMonitor");
  EXPECT_EQ(setting(L"http://schemas.microsoft.com/SMI/2019/WindowsSettings", L"activeCodePage"), L"UTF-8");
  EXPECT_EQ(setting(L"http://schemas.microsoft.com/SMI/2016/WindowsSettings", L"longPathAware"), L"true");
  ::ReleaseActCtx(context);
}

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  // Checked after InitGoogleTest, which removes gtest's own flags from argv, so only the program
  // path may remain.
  if (argc != 2) {
    std::fprintf(stderr, "usage: manifest_test QTV_EXE\n");
    return 2;
  }
  // With -1 the count includes the terminating null, so given holds one trailing L'\0'; it is used
  // only through c_str(), which stops there.
  const int length = ::MultiByteToWideChar(CP_UTF8, 0, argv[1], -1, nullptr, 0);
  std::wstring given(static_cast<std::size_t>(length), L'\0');
  ::MultiByteToWideChar(CP_UTF8, 0, argv[1], -1, given.data(), length);
  // Made absolute so both loaders open this file rather than searching for the name; the buffer is
  // four times MAX_PATH.
  wchar_t full[MAX_PATH * 4]{};
  ::GetFullPathNameW(given.c_str(), static_cast<DWORD>(std::size(full)), full, nullptr);
  qtvExe = full;
  return RUN_ALL_TESTS();
}
