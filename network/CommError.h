// The error codes of the serialisation library: 0 or a negative code whose text is errorTab[-code].
#pragma once

#include <array>
#include <string_view>

namespace rpg {

// Functions hand these codes back as plain int, and callers compare them with COMM_NO_ERROR. The
// enumerators and errorTab form one table in two parts: the code -n belongs to entry n, so neither
// list can be reordered or extended without the other.
class CommError {
public:
    enum Type : int {
        COMM_NO_ERROR = 0,
        COMM_ERR_SHORT_BUF_FOR_WRITE = -1,
        COMM_ERR_SHORT_BUF_FOR_READ = -2,
        COMM_ERR_STR_LEN_TOO_BIG = -3,
        COMM_ERR_STR_LEN_TOO_SMALL = -4,
        COMM_ERR_STR_LEN_CONFLICT = -5,
        COMM_ERR_MINUS_REFER_VALUE = -6,
        COMM_ERR_REFER_SURPASS_COUNT = -7,
        COMM_ERR_ARG_IS_NULL = -8,
        COMM_ERR_CUTVER_TOO_SMALL = -9,
        COMM_ERR_CUTVER_CONFILICT = -10,
        COMM_ERR_PARSE_IP_FAILED = -11,
        // This code and the next three are the ones the CommTypeUtil conversions return for a
        // value or text they reject.
        COMM_ERR_INVALID_IP_VALUE = -12,
        COMM_ERR_INVALID_COMMTIME_VALUE = -13,
        COMM_ERR_INVALID_COMMDATE_VALUE = -14,
        COMM_ERR_INVALID_COMMDATETIME_VALUE = -15,
        COMM_ERR_FUNC_LOCALTIME_FAILED = -16,
        COMM_ERR_INVALID_HEX_STR_LEN = -17,
        COMM_ERR_INVALID_HEX_STR_FORMAT = -18,
        COMM_ERR_INVALID_BUFFER_PARAMETER = -19,
        COMM_ERR_NET_CUTVER_INVALID = -20,
        COMM_ERR_ACCESS_VILOATION_EXCEPTION = -21,
        COMM_ERR_ARGUMENT_NULL_EXCEPTION = -22,
        COMM_ERR_USE_HAVE_NOT_INIT_VARIABLE_ARRAY = -23,
        COMM_ERR_INVALID_FORMAT = -24,
        COMM_ERR_HAVE_NOT_SET_SIZEINFO = -25,
        COMM_ERR_VAR_STRING_LENGTH_CONFILICT = -26,
    };

    // The fixed size guards only one side: a 28th text would not compile, but a missing one would
    // leave an empty last entry and shift the texts after the gap.
    static constexpr std::array<std::string_view, 27> errorTab = {
        "no error",
        "available free space in buffer is not enough",
        "available data in buffer is not enough",
        "string length surpass defined size",
        "string length smaller than min string length",
        "string sizeinfo inconsistent with real length",
        "reffer value can not be minus",
        "reffer value bigger than count or size",
        "pointer-type argument is NULL",
        "cut-version is smaller than base-version",
        "cut-version not covers entry refered by versionindicator",
        "inet_ntoa failed when parse ip_t",
        "value variable of ip_t is invalid",
        "value variable of time_t is invalid",
        "value variable of date_t is invalid",
        "value variable of datetime_t is invalid",
        "function 'localtime' or 'localtime_r' failed",
        "invalid hex-string length, must be an even number",
        "invalid hex-string format, each character must be a hex-digit",
        "NULL array as parameter",
        "cutVer from net-msg not in [BASEVERSION, CURRVERSION]",
        "assess voliation exception cause by ptr is null , or bad formation",
        "argument null exception cause by arguments is null",
        "variable array have not alloc memory,you must alloc memory before use",
        "invalid string format cause FORMATEXCETPION",
        "the meta have not set sizeinfo attribute ",
        "string/wstring length confilict with meta file",
    };

    // The text of a code; any code outside 0 to -26, positive ones included, gives "no error".
    [[nodiscard]] static constexpr std::string_view getErrorString(int code) noexcept {
        // The size is unsigned, so it is cast to int before the minus sign; otherwise the bound
        // would wrap to a huge value instead of being -26. Checking first also keeps the lowest
        // int from reaching the negation below, where it would overflow.
        if (code > 0 || code < -static_cast<int>(errorTab.size() - 1)) {
            return errorTab[0];
        }
        // Here -code lies between 0 and 26. For example, -13 picks entry 13, "value variable of
        // time_t is invalid".
        return errorTab[static_cast<std::size_t>(-code)];
    }
};

} // namespace rpg
