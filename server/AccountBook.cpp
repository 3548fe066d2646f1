/*
 * Answers sign-in, registration, password recovery and profile changes out of one JSON book held
 * in memory. Public operations take m_mutex, mostly through withBook, load the book if need be,
 * and then work only with the functions whose names end in Locked. Recovery runs checkPicture,
 * sendRecoverySms, checkSms, resetPassword; registration runs sendRegisterSms, addUser,
 * registerPassword. Each step leaves a waiting SMS entry or a one-time token that the next step
 * uses up. Sessions live in AccessTokens, and an account is found again from a token by the id of
 * its first person.
 */
#include "server/AccountBook.h"

#include "server/Envelope.h"

#include <algorithm>
#include <cctype>
#include <random>

namespace vq::server {

namespace {

constexpr const char* kExpiredSessionCode = "10100002";
// As every route refuses a person the token may not act as.
constexpr const char* kNotYourChildCode = "40003";
constexpr const char* kNotYourChild = "只能以自己的身份操作";

// Takes a parameter as text whether it came as a JSON string or a number: both "138" and 138 give
// "138". A missing name, null, a boolean, an array or parameters that are no object give nothing,
// so callers need no type checks of their own.
std::optional<std::string> text(const Json& parameters, const char* name)
{
    if (!parameters.is_object())
        return std::nullopt;
    const auto found = parameters.find(name);
    if (found == parameters.end())
        return std::nullopt;
    if (found->is_string())
        return found->get<std::string>();
    if (found->is_number())
        return found->dump();
    return std::nullopt;
}

// A missing value and an empty one count alike, so a handler that passed this check may
// dereference the value.
bool present(const std::optional<std::string>& value)
{
    return value && !value->empty();
}

std::string randomToken()
{
    // The generator is shared by the whole process, while each AccountBook locks only its own
    // mutex, so it needs this lock of its own.
    static std::mutex mutex;
    static std::mt19937_64 generator{std::random_device{}()};
    std::lock_guard lock(mutex);
    static constexpr char kHex[] = "0123456789abcdef";
    std::string token;
    for (int i = 0; i < 32; ++i)
        token += kHex[generator() % 16];
    return token;
}

// Gives a copy of the value whatever its type, not only text, and JSON null when the key is
// absent. Unlike operator[] on a mutable object, the lookup adds no key to the account.
Json textOf(const Json& object, const char* name)
{
    const auto found = object.find(name);
    return found != object.end() ? *found : Json();
}

// Whom a signed-in parent may act as: themself and each of their children.
std::vector<AccessTokens::Person> peopleOf(const Json& account)
{
    std::vector<AccessTokens::Person> people;
    const auto add = [&people](const Json& record, const char* idKey, const char* nameKey) {
        const auto id = text(record, idKey);
        // A record without an id is left out, so no person with an empty id gets into a token.
        if (present(id))
            people.push_back({*id, text(record, nameKey).value_or(""), text(record, "user_avatar").value_or("")});
    };
    // The parent goes in first: the front of this list is the token's holder, and
    // accountOfTokenLocked finds the account by that id. Putting students ahead would tie sessions
    // to a child.
    const Json parent = textOf(account, "parent");
    if (parent.is_object()) {
        add(parent, "parent_id", "parent_display_name");
        const Json students = textOf(parent, "students");
        if (students.is_array())
            for (const auto& student : students)
                add(student, "user_id", "user_display_name");
    }
    // The current user is added only when not yet listed, so an account whose current_user_id
    // equals its parent_id gives one person, not two. In an account without a parent record this
    // user becomes the first person, and so the holder.
    const auto current = text(account, "current_user_id");
    if (present(current) && std::none_of(people.begin(), people.end(), [&](const auto& person) { return person.id == *current; }))
        people.push_back({*current, "", ""});
    return people;
}

}

// The loader is only stored here and runs at the first operation. The tokens are held by reference
// and must outlive the book.
AccountBook::AccountBook(Loader loader, AccessTokens& tokens) : m_loader(std::move(loader)), m_tokens(tokens) {}

bool AccountBook::ready()
{
    std::lock_guard lock(m_mutex);
    return loadLocked();
}

// The caller holds m_mutex. While no usable book has been loaded, each call tries the loader
// again, so a fixture that appears later is picked up; once loaded, it is not read again, which
// keeps the changes made in memory from being overwritten.
bool AccountBook::loadLocked()
{
    if (!m_book && m_loader) {
        auto loaded = m_loader();
        // operator[] puts in a null when "accounts" is missing, which then fails the array test.
        // Code past this point can rely on "accounts" being an array.
        if (loaded && loaded->is_object() && (*loaded)["accounts"].is_array())
            m_book = std::move(loaded);
    }
    return m_book.has_value();
}

std::string AccountBook::pictureCode()
{
    std::lock_guard lock(m_mutex);
    return loadLocked() ? m_book->value("picture_code", "") : std::string();
}

// The handler runs with m_mutex held, and that mutex is not recursive: a handler that called
// ready, failure, pictureCode or another public operation would deadlock. Calls into m_tokens made
// from a handler happen under this lock too.
Json AccountBook::withBook(const std::function<Json()>& handler)
{
    std::lock_guard lock(m_mutex);
    if (!loadLocked())
        return Envelope::failure("1", "no accounts");
    return handler();
}

Json AccountBook::failure(const std::string& name)
{
    std::lock_guard lock(m_mutex);
    // The result is not needed: failureLocked also answers without a book.
    loadLocked();
    return failureLocked(name);
}

// Falls back step by step: without a book, an "errors" object or an entry of that name, the reply
// has code "1" and the name itself as its message, for example "bad_token". An entry lacking just
// one of its two fields gets the same default for that field.
Json AccountBook::failureLocked(const std::string& name) const
{
    if (m_book) {
        const auto errors = m_book->find("errors");
        if (errors != m_book->end() && errors->is_object()) {
            const auto error = errors->find(name);
            if (error != errors->end() && error->is_object())
                return Envelope::failure(error->value("error_code", "1"), error->value("error_msg", name));
        }
    }
    return Envelope::failure("1", name);
}

// The pointer leads into the book's own array, so changes through it are kept. It holds only under
// the lock and until an account is appended, since push_back may move the elements.
Json* AccountBook::accountLocked(const std::string& phone)
{
    for (auto& account : (*m_book)["accounts"])
        if (account.is_object() && account.value("phone", "") == phone)
            return &account;
    return nullptr;
}

// The account whose parent (the first person of its sign-in) the token was handed to.
Json* AccountBook::accountOfTokenLocked(const std::optional<std::string>& token)
{
    const auto holder = token ? m_tokens.holderOf(*token) : std::nullopt;
    if (!holder)
        return nullptr;
    for (auto& account : (*m_book)["accounts"]) {
        if (!account.is_object())
            continue;
        // Built by the same function that filled the token at sign-in, so both sides agree on who
        // comes first, even for an account without a parent record.
        const auto people = peopleOf(account);
        if (!people.empty() && people.front().id == holder->id)
            return &account;
    }
    // A token can be live and still have no account here: sessions may be kept in a file across a
    // restart, while accounts registered in memory are not.
    return nullptr;
}

// Lengths are in bytes, and the limit itself is allowed: a phone of 20 bytes passes, one of 21
// does not. Absent parameters count as length 0, so one check serves operations with different
// parameters.
bool AccountBook::tooLongLocked(const Json& parameters) const
{
    for (const auto& [name, most] : {std::pair{"phone", kMaxPhoneBytes}, std::pair{"password", kMaxPasswordBytes},
             std::pair{"passwordNew", kMaxPasswordBytes}, std::pair{"avatar", kMaxAvatarBytes},
             std::pair{"client_code", kMaxClientCodeBytes}})
        if (text(parameters, name).value_or("").size() > most)
            return true;
    return false;
}

std::string AccountBook::issueLocked(Purpose purpose, const std::string& phone)
{
    // The oldest goes, as with the codes: the keys are random, so their order says nothing of age.
    if (m_oneTimeTokens.size() >= kMaxPending) {
        // Room is made before the insert, so the table never exceeds kMaxPending. The counter only
        // rises, so the first key of m_tokensByAge is the oldest token; both maps must lose the
        // same entry.
        m_oneTimeTokens.erase(m_tokensByAge.begin()->second);
        m_tokensByAge.erase(m_tokensByAge.begin());
    }
    const std::string token = randomToken();
    const auto order = ++m_tokensIssuedCount;
    m_oneTimeTokens[token] = OneTimeToken{purpose, phone, order};
    m_tokensByAge[order] = token;
    return token;
}

// The oldest code goes when the table is full, and a device's own oldest past its share: a flood
// from one device never takes another's code.
void AccountBook::rememberSmsLocked(const std::string& phone, Purpose purpose, const std::string& device)
{
    // Goes before the size checks: a phone has at most one waiting code, and a resend frees its
    // old place first. Otherwise a resend at a full table would push out another phone's code, and
    // the old order would stay behind in the age maps.
    forgetSmsLocked(phone);
    // With a share of 8, a device's ninth waiting phone drops the first of its eight.
    if (const auto own = m_smsByDevice.find(device); own != m_smsByDevice.end() && own->second.size() >= kMaxSmsPerDevice)
        forgetSmsLocked(own->second.begin()->second);
    if (m_smsSent.size() >= kMaxPending)
        forgetSmsLocked(m_smsByAge.begin()->second);
    const auto order = ++m_smsSentCount;
    m_smsSent[phone] = SentSms{purpose, device, order};
    m_smsByAge[order] = phone;
    m_smsByDevice[device][order] = phone;
}

void AccountBook::forgetSmsLocked(const std::string& phone)
{
    // The argument may be a reference into m_smsByAge or m_smsByDevice, as when the oldest code is
    // dropped, and the erasures below destroy that string. It must not be used after this lookup.
    const auto sent = m_smsSent.find(phone);
    if (sent == m_smsSent.end())
        return;
    m_smsByAge.erase(sent->second.order);
    // The three SMS maps change together, so a waiting code is sure to have its device entry and
    // the result needs no check.
    const auto own = m_smsByDevice.find(sent->second.device);
    own->second.erase(sent->second.order);
    // Devices with nothing waiting are dropped, which keeps this map no larger than the number of
    // waiting codes.
    if (own->second.empty())
        m_smsByDevice.erase(own);
    m_smsSent.erase(sent);
}

bool AccountBook::redeemLocked(const std::string& token, Purpose purpose, const std::string& phone)
{
    // A picture token is issued before any phone is known, so its phone is not compared; for the
    // other purposes it must match. A refused attempt leaves the token usable, a successful one
    // removes it.
    const auto found = m_oneTimeTokens.find(token);
    if (found == m_oneTimeTokens.end() || found->second.purpose != purpose
        || (purpose != Purpose::Picture && found->second.phone != phone))
        return false;
    m_tokensByAge.erase(found->second.order);
    m_oneTimeTokens.erase(found);
    return true;
}

bool AccountBook::pictureCodeMatchesLocked(const std::optional<std::string>& code) const
{
    const std::string expected = m_book->value("picture_code", "");
    if (!code || expected.empty() || code->size() != expected.size())
        return false;
    // Letter case is ignored, so "aB3" matches "Ab3". The casts matter because tolower is
    // undefined for negative char values.
    for (std::size_t i = 0; i < expected.size(); ++i)
        if (std::tolower(static_cast<unsigned char>((*code)[i])) != std::tolower(static_cast<unsigned char>(expected[i])))
            return false;
    return true;
}

Json AccountBook::login(const Json& parameters)
{
    return withBook([&] {
        const auto phone = text(parameters, "username");
        const auto password = text(parameters, "password");
        if (!present(phone) || !present(password))
            return failureLocked("bad_parameters");
        const Json* account = accountLocked(*phone);
        if (!account)
            return failureLocked("unknown_phone");
        if (account->value("password", "") != *password)
            return failureLocked("wrong_password");

        const std::string token = randomToken();
        m_tokens.add(token, peopleOf(*account));
        // The reply is still a success carrying the token; the client meets the ended session at a
        // later request.
        if (account->value("token_state", "") == "expired")
            m_tokens.endSession(token, kExpiredSessionCode);
        Json reply = Envelope::success();
        reply["access_token"] = token;
        reply["current_user_id"] = textOf(*account, "current_user_id");
        return reply;
    });
}

bool AccountBook::confirmsParent(const std::string& parentId, const std::string& password)
{
    std::lock_guard lock(m_mutex);
    if (!loadLocked() || parentId.empty() || password.empty())
        return false;
    for (const auto& account : (*m_book)["accounts"]) {
        // The ids are compared as JSON values, so a parent_id of another type is a mismatch rather
        // than an exception.
        if (!account.is_object() || !account.contains("parent") || !account["parent"].is_object()
            || account["parent"].value("parent_id", Json()) != Json(parentId))
            continue;
        const std::string expected = account.value("password", "");
        if (expected.empty() || expected.size() != password.size())
            return false;
        // Differences are gathered with OR, so the loop runs to the end: 'a' ^ 'b' is 3, and later
        // equal bytes leave it non-zero.
        unsigned char difference = 0;
        for (std::size_t i = 0; i < expected.size(); ++i)
            difference |= static_cast<unsigned char>(expected[i] ^ password[i]);
        return difference == 0;
    }
    return false;
}

Json AccountBook::parentInfo(const std::string& accessToken)
{
    return withBook([&] {
        const Json* account = accountOfTokenLocked(accessToken);
        if (!account)
            return failureLocked("bad_token");
        Json reply = Envelope::success();
        reply["parent"] = textOf(*account, "parent");
        return reply;
    });
}

Json AccountBook::changePassword(const Json& parameters)
{
    return withBook([&] {
        const auto oldPassword = text(parameters, "password");
        const auto newPassword = text(parameters, "passwordNew");
        if (!present(oldPassword) || !present(newPassword) || tooLongLocked(parameters))
            return failureLocked("bad_parameters");
        Json* account = accountOfTokenLocked(text(parameters, "access_token"));
        if (!account)
            return failureLocked("bad_token");
        if (account->value("password", "") != *oldPassword)
            return failureLocked("wrong_password");
        (*account)["password"] = *newPassword;
        return Envelope::success();
    });
}

Json AccountBook::changeAvatar(const Json& parameters)
{
    return withBook([&] {
        const auto avatar = text(parameters, "avatar");
        const auto childId = text(parameters, "user_id");
        const auto token = text(parameters, "access_token");
        if (!present(avatar) || tooLongLocked(parameters))
            return failureLocked("bad_parameters");
        // The right to act for the child comes from the token's people, not from the book, so it
        // is settled before any account is looked up.
        if (!present(childId) || !token || !m_tokens.personOf(*token, *childId))
            return Envelope::failure(kNotYourChildCode, kNotYourChild);
        Json* account = accountOfTokenLocked(token);
        if (account && account->contains("parent") && (*account)["parent"].is_object()) {
            // operator[] adds a null "students" when there is none, hence the array test before
            // the loop.
            auto& students = (*account)["parent"]["students"];
            if (students.is_array())
                for (auto& student : students)
                    if (student.is_object() && student.value("user_id", "") == *childId)
                        student["user_avatar"] = *avatar;
        }
        return Envelope::success();
    });
}

Json AccountBook::checkPicture(const Json& parameters)
{
    return withBook([&] {
        if (!present(text(parameters, "client_code")))
            return failureLocked("bad_parameters");
        if (!pictureCodeMatchesLocked(text(parameters, "pic_code")))
            return failureLocked("wrong_picture_code");
        Json reply = Envelope::success();
        // No phone is bound to this token; sendRecoverySms names one when it redeems it.
        reply["token"] = issueLocked(Purpose::Picture, {});
        return reply;
    });
}

Json AccountBook::checkPhone(const Json& parameters)
{
    return withBook([&] {
        const auto phone = text(parameters, "phone");
        if (!present(phone))
            return failureLocked("bad_parameters");
        return accountLocked(*phone) ? Envelope::success() : failureLocked("unknown_phone");
    });
}

Json AccountBook::sendRecoverySms(const Json& parameters)
{
    return withBook([&] {
        const auto phone = text(parameters, "phone");
        const auto token = text(parameters, "token");
        if (!present(phone) || !present(text(parameters, "client_code")) || !present(token) || tooLongLocked(parameters))
            return failureLocked("bad_parameters");
        // Checked before the token is redeemed, so a mistyped phone does not cost the client its
        // picture token.
        if (!accountLocked(*phone))
            return failureLocked("unknown_phone");
        if (!redeemLocked(*token, Purpose::Picture, *phone))
            return failureLocked("bad_token");
        // No message goes out from here: this only records that the phone awaits a code. The code
        // checkSms expects is the book's "sms_code".
        rememberSmsLocked(*phone, Purpose::Recovery, *text(parameters, "client_code"));
        return Envelope::success();
    });
}

Json AccountBook::checkSms(const Json& parameters)
{
    return redeemSms(parameters, Purpose::Recovery);
}

// A code sent for `purpose` is good once; it earns a token for the flow's next step.
Json AccountBook::redeemSms(const Json& parameters, Purpose purpose)
{
    return withBook([&] {
        const auto phone = text(parameters, "phone");
        const auto code = text(parameters, "sms_code");
        if (!present(phone) || !present(code))
            return failureLocked("bad_parameters");
        const auto sent = m_smsSent.find(*phone);
        // The purpose must match too, so a code asked for registration cannot open a password
        // reset.
        if (sent == m_smsSent.end() || sent->second.purpose != purpose || *code != m_book->value("sms_code", ""))
            return failureLocked("wrong_sms_code");
        forgetSmsLocked(*phone);
        Json reply = Envelope::success();
        reply["token"] = issueLocked(purpose, *phone);
        return reply;
    });
}

Json AccountBook::resetPassword(const Json& parameters)
{
    return withBook([&] {
        const auto phone = text(parameters, "phone");
        const auto token = text(parameters, "token");
        const auto password = text(parameters, "passwordNew");
        if (!present(phone) || !present(token) || !present(password) || tooLongLocked(parameters))
            return failureLocked("bad_parameters");
        Json* account = accountLocked(*phone);
        if (!account)
            return failureLocked("unknown_phone");
        // Redeemed last, once nothing else can refuse the request, so a bad password or phone does
        // not use up the token.
        if (!redeemLocked(*token, Purpose::Recovery, *phone))
            return failureLocked("bad_token");
        (*account)["password"] = *password;
        return Envelope::success();
    });
}

Json AccountBook::sendRegisterSms(const Json& parameters)
{
    return withBook([&] {
        const auto phone = text(parameters, "phone");
        if (!present(phone) || !present(text(parameters, "client_code")) || tooLongLocked(parameters))
            return failureLocked("bad_parameters");
        // Registration compares the picture code directly, with no token in between as in
        // recovery.
        if (!pictureCodeMatchesLocked(text(parameters, "pic_code")))
            return failureLocked("wrong_picture_code");
        if (accountLocked(*phone))
            return failureLocked("phone_taken");
        rememberSmsLocked(*phone, Purpose::Register, *text(parameters, "client_code"));
        return Envelope::success();
    });
}

// Creates no account: it only trades the SMS code for the token that registerPassword needs.
Json AccountBook::addUser(const Json& parameters)
{
    return redeemSms(parameters, Purpose::Register);
}

Json AccountBook::registerPassword(const Json& parameters)
{
    return withBook([&] {
        const auto phone = text(parameters, "phone");
        const auto token = text(parameters, "token");
        const auto password = text(parameters, "password");
        if (!present(phone) || !present(token) || !present(password) || tooLongLocked(parameters))
            return failureLocked("bad_parameters");
        // Checked again although sendRegisterSms did so, because the phone may have been
        // registered in the meantime.
        if (accountLocked(*phone))
            return failureLocked("phone_taken");
        if (!redeemLocked(*token, Purpose::Register, *phone))
            return failureLocked("bad_token");
        // With 3 accounts in the book the id is "910003"; the count grows with each registration,
        // so two of them never share an id in one book. It serves as both current user and parent,
        // so peopleOf later yields one person. No session is started: the client signs in through
        // login.
        const std::string userId = "9" + std::to_string(10000 + (*m_book)["accounts"].size());
        (*m_book)["accounts"].push_back(Json{{"phone", *phone}, {"password", *password}, {"current_user_id", userId},
            {"parent", Json{{"parent_id", userId}, {"phone", *phone}, {"students", Json::array()}}}});
        return Envelope::success();
    });
}

}
