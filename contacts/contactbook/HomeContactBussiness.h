#pragma once

#include "contacts/contactbook/HomeContactInterface.h"
#include "contacts/contactbook/HomeContactModels.h"
#include "contacts/contactbook/TeacherSideModels.h"
#include "core/net/RequestBaseResult.h"
#include "platform/json/Json.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace vq {

// The contact book's and the contacts tab's server reads with their caches, and the teacher
// side's requests. Stateless. Failures carry the request engine's text and change no cache;
// cache reads answer before they return and never fail.
class HomeContactBussiness {
public:
    template <class Result>
    using Success = std::function<void(const Result&)>;
    using Failure = std::function<void(const std::optional<std::string>& text)>;
    using Sections = std::vector<HomeContactArrayModel>;
    using Teachers = std::vector<LeaderAddressBookModel>;

    // GET "/vq/student_home_contact"; stores the tags under "StudentScore_<child>".
    static void getOneStudentScoreFromServer(const HomeContactInterface& interface,
        Success<HomeContactScoreModel> success, Failure failure);
    static void getOneStudentScoreFromDB(const HomeContactInterface& interface, Success<HomeContactScoreModel> success,
        Failure failure);
    // GET "/vq/home_contacts"; writes the records to "HomeContact_Table_<child>" and the days to
    // "QRMZ_StudentHomContact_<child>".
    static void getOneStudentHomContactFromServer(const HomeContactInterface& interface, Success<Sections> success,
        Failure failure);
    static void getOneStudentHomContactFromDB(const HomeContactInterface& interface, Success<Sections> success,
        Failure failure);
    // GET "/vq/common/teachers"; rewrites the table "TeacherAddress".
    static void getTeacherAddressFromServer(const LeaderAddressInterface& interface, Success<Teachers> success,
        Failure failure);

    // Teacher side.
    static void getTagFromServer(const HomeContactInterface& interface, Success<std::vector<TagViewModel>> success,
        Failure failure);
    static void getleaderAddressFromServer(const HomeContactInterface& interface, Success<Teachers> success,
        Failure failure);
    static void getWholeClassContactFromServer(const HomeContactInterface& interface,
        Success<std::vector<StudentScore>> success, Failure failure);
    static void putContactTagToServer(const PutContactTagInterface& interface, Success<RequestBaseResult> success,
        Failure failure);
    static void deleteStudentScoreFromServer(const HomeContactInterface& interface,
        Success<platform::ParsedJson> success, Failure failure);

    // By "KEY_HOME_STUDENTLIST_SORTTYPE": 1111 (also missing or 0) name, 1112 score ascending,
    // 1113 descending; any other value gives an empty list.
    static std::vector<StudentScore> sortStudentList(const std::vector<StudentScore>& list);
    static std::vector<StudentScore> sortByName(const std::vector<StudentScore>& list);
    static std::vector<StudentScore> sortByScoreASC(const std::vector<StudentScore>& list);
    static std::vector<StudentScore> sortByScoreDESC(const std::vector<StudentScore>& list);
    // The integer values of the scores summed; a score that is no number counts 0.
    static long countWholeClassScore(const std::vector<StudentScore>& list);
};

}
