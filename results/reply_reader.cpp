#include "results/reply_reader.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "platform/dynlib/dynlib.h"
#include "platform/file/stdio_file.h"
#include "results/character_references.h"
#include "results/result_store.h"
#include "tagpick/tagpick.h"

namespace {

constexpr const char* kReplyFileName = "utf8_xml.xml";
constexpr const char* kLibraryFileName = "tagpick.dll";
// The library is never told the size of the field it writes to and delivers texts of up to 16,383
// bytes, so the transfer field has room for the longest.
constexpr std::size_t kElementTextSize = 16384;

char elementText[kElementTextSize];

enum class Reply { kSearch, kItemCode };

using GetXmlItemNum = decltype(XtrGetXmlItemNum);
using GetXmlData = decltype(XtrGetXmlData);

// The text of one element of the reply, converted to code page 932, with its character
// references decoded.
class ElementReader {
public:
    ElementReader(GetXmlData* getXmlData, const std::string& replyFileText)
        : getXmlData_(getXmlData), replyFileText_(replyFileText.c_str())
    {
    }

    // The field is emptied first, so that an element the reply lacks comes out empty rather than
    // as the text of the extraction before it.
    AnsiString operator()(const char* startTag, int occurrence) const
    {
        elementText[0] = '\0';
        getXmlData_(elementText, startTag, occurrence, replyFileText_);
        return DecodeCharacterReferences(elementText);
    }

private:
    GetXmlData* getXmlData_;
    const char* replyFileText_;
};

// The item elements in the order they are read; itemCode is declared last but read second.
template <std::size_t Slots>
struct ItemField {
    const char* startTag;
    typename ItemTables<Slots>::Column ItemTables<Slots>::*table;
};

template <std::size_t Slots>
constexpr ItemField<Slots> kItemFields[] = {
    {"<itemName>", &ItemTables<Slots>::itemName},           {"<itemCode>", &ItemTables<Slots>::itemCode},
    {"<itemPrice>", &ItemTables<Slots>::itemPrice},         {"<itemUrl>", &ItemTables<Slots>::itemUrl},
    {"<affiliateUrl>", &ItemTables<Slots>::affiliateUrl},   {"<imageFlag>", &ItemTables<Slots>::imageFlag},
    {"<smallImageUrl>", &ItemTables<Slots>::smallImageUrl}, {"<bidCount>", &ItemTables<Slots>::bidCount},
    {"<blowFlag>", &ItemTables<Slots>::blowFlag},           {"<blowPrice>", &ItemTables<Slots>::blowPrice},
    {"<resultFlag>", &ItemTables<Slots>::resultFlag},       {"<taxFlag>", &ItemTables<Slots>::taxFlag},
    {"<postageFlag>", &ItemTables<Slots>::postageFlag},     {"<creditCardFlag>", &ItemTables<Slots>::creditCardFlag},
    {"<startTime>", &ItemTables<Slots>::startTime},         {"<endTime>", &ItemTables<Slots>::endTime},
    {"<shopName>", &ItemTables<Slots>::shopName},
};

void ShowXmlError(ui::OwnerWindow& owner, const char* message)
{
    owner.ShowErrorMessage(Ansi(message), Ansi("XMLエラー"));
}

// As atoi takes it, with values beyond int's range held at its ends.
int DecimalValue(const AnsiString& text)
{
    const long value = std::strtol(text.c_str(), nullptr, 10);
    return static_cast<int>(std::clamp<long>(value, INT_MIN, INT_MAX));
}

std::uint8_t StatusCode(const AnsiString& status)
{
    if (status == "NotFound") return kReplyNotFound;
    if (status == "ServerError") return kReplyServerError;
    if (status == "ClientError") return kReplyClientError;
    if (status == "Maintenance") return kReplyMaintenance;
    return kReplyOtherStatus;
}

void ReadCounters(const ElementReader& read, Reply reply)
{
    totalCountText = read("<count>", 0);
    pageText = read("<page>", 0);
    currentPage = DecimalValue(pageText);
    hitCount = reply == Reply::kSearch ? DecimalValue(read("<hits>", 0)) : 1;
    pageCountText = read("<pageCount>", 0);
    pageCount = DecimalValue(pageCountText);
}

// Items 1 to hitCount into slots 0 to hitCount-1; a reply that announces more items than the
// tables hold fills every slot and no more.
template <std::size_t Slots>
void ReadItems(const ElementReader& read, ItemTables<Slots>& tables)
{
    const int items = std::min<int>(hitCount, Slots);
    for (int item = 1; item <= items; ++item) {
        for (const ItemField<Slots>& field : kItemFields<Slots>)
            (tables.*field.table)[item - 1] = read(field.startTag, item);
    }
}

// The "<Item>" elements of the reply, 0 for none.
int CarriedItems(GetXmlItemNum* getXmlItemNum, const std::string& replyFileText)
{
    return std::max(getXmlItemNum(replyFileText.c_str()), 0);
}

std::uint8_t ReadReply(ui::OwnerWindow& owner, Reply reply)
{
    if (reply == Reply::kSearch) replyStatus = "OFF";
    const std::optional<std::string> replyFileText = ReadReplyFile();
    if (!replyFileText) {
        owner.ShowErrorMessage(Ansi("ファイル openできません"), Ansi("ファイルエラー"));
        return kReplyReadFailed;
    }

    const dynlib::LibraryHandle library = dynlib::LoadLibrary(kLibraryFileName);
    if (!library) {
        ShowXmlError(owner, "LoadLibrary openできません");
        return kReplyReadFailed;
    }
    GetXmlItemNum* const getXmlItemNum = dynlib::GetProcAddressAs<GetXmlItemNum>(library, "XtrGetXmlItemNum");
    if (!getXmlItemNum) ShowXmlError(owner, "関数動作できません");
    GetXmlData* const getXmlData = dynlib::GetProcAddressAs<GetXmlData>(library, "XtrGetXmlData");
    if (!getXmlData) {
        ShowXmlError(owner, "関数動作できません");
        dynlib::FreeLibrary(library);
        return kReplyReadFailed;
    }
    const ElementReader read(getXmlData, *replyFileText);

    const AnsiString status = read("<Status>", 0);
    if (status != "Success") {
        dynlib::FreeLibrary(library);
        return StatusCode(status);
    }
    if (reply == Reply::kSearch) replyStatus = "ON";
    ReadCounters(read, reply);
    if (reply == Reply::kSearch) {
        // A reply that announces more items than it carries lists the items it carries: no row
        // is made up for an item the reply does not hold.
        if (getXmlItemNum) hitCount = std::min(hitCount, CarriedItems(getXmlItemNum, *replyFileText));
        ReadItems(read, SearchResults);
    } else {
        ReadItems(read, CodeResults);
    }

    if (!dynlib::FreeLibrary(library)) {
        ShowXmlError(owner, "LoadLibrary 解放できません");
        return kReplyReadFailed;
    }
    return kReplySuccess;
}

}  // namespace

std::optional<std::string> ReadReplyFile()
{
    std::FILE* stream = file::OpenReadStream(kReplyFileName);
    if (!stream) return std::nullopt;
    std::string text;
    std::array<char, 64 * 1024> chunk;
    while (text.size() < kReplyFileLimit) {
        const std::size_t read =
            std::fread(chunk.data(), 1, std::min(chunk.size(), kReplyFileLimit - text.size()), stream);
        if (read == 0) break;
        text.append(chunk.data(), read);
    }
    if (std::ferror(stream)) text.clear();
    std::fclose(stream);
    return text;
}

std::uint8_t ReadSearchReply(ui::OwnerWindow& owner) { return ReadReply(owner, Reply::kSearch); }

std::uint8_t ReadItemCodeReply(ui::OwnerWindow& owner) { return ReadReply(owner, Reply::kItemCode); }
