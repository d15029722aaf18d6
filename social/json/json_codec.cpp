/*
 * Parses JSON text with nlohmann's SAX interface into a JSONValue, through a builder that adds
 * what nlohmann's parser leaves out. That means a nesting limit, refusal of integers beyond 64
 * bits and of floats that underflow to zero, the last of duplicate names winning, and for every
 * failure a code of this domain with a line and column. SAX events carry no offsets, so the
 * helpers that place an error rescan the text. Writing refuses anything but a dictionary or array,
 * and refuses any non-finite number or non-UTF-8 string or name, naming the path to it.
 */
#include "social/json/json_codec.h"

#include <cmath>
#include <vector>

namespace mugzap {

namespace {

Error jsonError(int code, std::string description) { return Error{kJSONErrorDomain, code, std::move(description)}; }

// "line L, column C" of a byte offset, the way nlohmann counts them (bytes since the last newline).
std::string placeOf(std::string_view text, std::size_t offset) {
    offset = std::min(offset, text.size());
    std::size_t line = 1, lineStart = 0;
    for (std::size_t i = 0; i < offset; ++i)
        if (text[i] == '\n') {
            ++line;
            lineStart = i + 1;
        }
    return "line " + std::to_string(line) + ", column " + std::to_string(offset - lineStart + 1);
}

// Where the n-th number token (counting from 0) starts, outside strings.
// Only used on text that parsed cleanly up to that token.
std::size_t offsetOfNumber(std::string_view text, std::size_t n) {
    bool inString = false, inNumber = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            // Skips the escaped character, so an escaped quote does not end the string.
            if (c == '\\') ++i;
            else if (c == '"') inString = false;
            continue;
        }
        const bool digit = c >= '0' && c <= '9';
        // A digit or minus begins a number only outside one, so "-12e+3" counts once; true, false
        // and null hold no digits.
        if (!inNumber && (digit || c == '-')) {
            if (n-- == 0) return i;
            inNumber = true;
            continue;
        }
        inNumber = inNumber && (digit || c == '-' || c == '+' || c == '.' || c == 'e' || c == 'E');
        inString = c == '"';
    }
    return text.size();
}

// Where nesting first goes deeper than depth, outside strings.
std::size_t offsetOfDepth(std::string_view text, std::size_t depth) {
    bool inString = false;
    std::size_t level = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\') ++i;
            else if (c == '"') inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            // Level depth + 1 is the first one too deep: with depth 2, "[[[" gives offset 2.
            if (++level > depth) return i;
        } else if (c == ']' || c == '}') {
            --level;
        }
    }
    return text.size();
}

bool hasNonZeroDigit(const std::string& number) {
    for (const char c : number) {
        // Only digits before the exponent count. So "0.0e5" is a true zero, while "1e-400", which
        // reads as 0, has a 1 and is too small.
        if (c == 'e' || c == 'E') return false;
        if (c >= '1' && c <= '9') return true;
    }
    return false;
}

// Builds the value from nlohmann's events and adds the checks its parser leaves out.
class StrictBuilder {
public:
    using number_integer_t = JSONValue::number_integer_t;
    using number_unsigned_t = JSONValue::number_unsigned_t;
    using number_float_t = JSONValue::number_float_t;
    using string_t = JSONValue::string_t;
    using binary_t = JSONValue::binary_t;

    StrictBuilder(std::string_view text, std::size_t maximumDepth) : text_(text), maximumDepth_(maximumDepth) {}

    bool null() { return add(nullptr); }
    bool boolean(bool value) { return add(value); }
    bool number_integer(number_integer_t value) {
        // numbers_ counts the numbers accepted so far, which is the index of the next number token
        // for offsetOfNumber.
        ++numbers_;
        return add(value);
    }
    bool number_unsigned(number_unsigned_t value) {
        ++numbers_;
        return add(value);
    }
    bool number_float(number_float_t value, const string_t& token) {
        // A token with no ".", "e" or "E" arriving here is an integer literal nlohmann could not
        // hold in 64 bits, such as 18446744073709551616.
        const bool integerLiteral = token.find_first_of(".eE") == string_t::npos;
        if (integerLiteral) return numberError(token, "is outside the 64-bit integer range");
        if (value == 0 && hasNonZeroDigit(token)) return numberError(token, "is too small for a double");
        // Counted only when accepted, so a refused number is still the numbers_-th token when
        // numberError places it.
        ++numbers_;
        return add(value);
    }
    // Copied, not moved: the lexer's buffer keeps its room for the next string.
    bool string(string_t& value) { return add(value); }
    bool binary(binary_t&) { return false; }  // never sent for JSON text
    bool start_object(std::size_t) { return open(JSONValue::value_t::object); }
    bool key(string_t& name) {
        // Held until the value's event arrives, where place uses it as the name.
        pendingKey_ = name;
        return true;
    }
    bool end_object() {
        stack_.pop_back();
        return true;
    }
    bool start_array(std::size_t) { return open(JSONValue::value_t::array); }
    bool end_array() {
        stack_.pop_back();
        return true;
    }
    bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception& exception) {
        // Returning false stops nlohmann's parse; parse reports this stored error ahead of
        // sax_parse's own result.
        error_ = fromNlohmann(position, exception);
        return false;
    }

    JSONValue& root() { return root_; }
    std::optional<Error>& error() { return error_; }

private:
    // Builds the value in its place in the container, the last of duplicate names winning.
    template <typename Value>
    JSONValue* place(Value&& value) {
        // The first value placed with nothing open becomes the root, scalars included; parse
        // refuses fragments afterwards.
        if (stack_.empty()) {
            root_ = JSONValue(std::forward<Value>(value));
            return &root_;
        }
        JSONValue& container = *stack_.back();
        // stack_ holds only arrays and objects, so a container that is not an array is an object.
        if (auto* array = container.get_ptr<JSONValue::array_t*>())
            return &array->emplace_back(std::forward<Value>(value));
        auto& object = *container.get_ptr<JSONValue::object_t*>();
        // try_emplace does not touch value when the name exists, so forwarding it again to
        // overwrite still sees the whole value.
        auto [slot, inserted] = object.try_emplace(pendingKey_, std::forward<Value>(value));
        if (!inserted) slot->second = JSONValue(std::forward<Value>(value));
        // The returned pointer stays valid while it is on the stack, because a parent gains no
        // element while its child is open.
        return &slot->second;
    }

    template <typename Value>
    bool add(Value&& value) {
        place(std::forward<Value>(value));
        return true;
    }

    bool open(JSONValue::value_t type) {
        // With maximumDepth 1, "[1]" parses, but the second "[" of "[[1]]" finds one container
        // open and fails; maximumDepth 0 refuses any container.
        if (stack_.size() >= maximumDepth_) {
            error_ = jsonError(kJSONErrorTooDeep, "JSON text nests arrays and dictionaries deeper than " +
                                                      std::to_string(maximumDepth_) + " levels at " +
                                                      placeOf(text_, offsetOfDepth(text_, maximumDepth_)));
            return false;
        }
        // place builds an empty container of that type in its slot, and that slot becomes the
        // innermost open one.
        stack_.push_back(place(type));
        return true;
    }

    bool numberError(const std::string& token, const char* why) {
        error_ = jsonError(kJSONErrorNumberRange, "JSON number " + token + " " + why + " at " +
                                                      placeOf(text_, offsetOfNumber(text_, numbers_)));
        return false;
    }

    Error fromNlohmann(std::size_t position, const nlohmann::detail::exception& exception) const {
        std::string message = exception.what();
        // Drop nlohmann's "[json.exception.parse_error.101] " tag; the rest says what and where.
        if (const auto tagEnd = message.find("] ");
            message.starts_with("[json.exception.") && tagEnd != std::string::npos)
            message.erase(0, tagEnd + 2);
        int code = kJSONErrorSyntax;
        // The kind is read from the message text; a message matching none of these stays a syntax
        // error.
        if (message.find("surrogate") != std::string::npos) code = kJSONErrorLoneSurrogate;
        else if (message.find("ill-formed UTF-8") != std::string::npos) code = kJSONErrorInvalidUtf8;
        else if (message.find("; expected end of input") != std::string::npos) code = kJSONErrorTrailingGarbage;
        // Overflow reports come without a place of their own.
        if (exception.id == 406)
            return jsonError(kJSONErrorNumberRange, "JSON text is not valid: " + message + " at " +
                                                        placeOf(text_, offsetOfNumber(text_, numbers_)));
        // When the message has no "line ", the place is taken as the byte before position, or 0 at
        // the start.
        if (message.find("line ") == std::string::npos)
            message += " at " + placeOf(text_, position > 0 ? position - 1 : 0);
        return jsonError(code, "JSON text is not valid: " + message);
    }

    // The text must outlive the builder, since error places are computed from it.
    std::string_view text_;
    std::size_t maximumDepth_;
    JSONValue root_;
    std::vector<JSONValue*> stack_;
    string_t pendingKey_;
    std::size_t numbers_ = 0;
    std::optional<Error> error_;
};

// The first string or number that JSON text cannot carry, as a path into value.
std::optional<Error> unwritable(const JSONValue& value, const std::string& path) {
    // Paths read like "the top.items[2]": names are joined with "." and indices go in brackets.
    if (value.is_number_float() && !std::isfinite(value.get<double>()))
        return jsonError(kJSONErrorUnwritable, "JSON cannot hold the number at " + path + ": it is not finite");
    if (value.is_string()) {
        // dump throws type_error on a string that is not UTF-8; catching it lets the error name
        // the path.
        try {
            (void)value.dump();
        } catch (const nlohmann::json::type_error&) {
            return jsonError(kJSONErrorUnwritable, "JSON cannot hold the string at " + path + ": it is not UTF-8");
        }
    }
    if (value.is_array()) {
        std::size_t index = 0;
        for (const auto& element : value)
            if (auto error = unwritable(element, path + "[" + std::to_string(index++) + "]")) return error;
    }
    if (value.is_object()) {
        for (const auto& [name, element] : value.items()) {
            // Names are checked the same way, by dumping each one as a string value.
            try {
                (void)JSONValue(name).dump();
            } catch (const nlohmann::json::type_error&) {
                return jsonError(kJSONErrorUnwritable, "JSON cannot hold a name in " + path + ": it is not UTF-8");
            }
            if (auto error = unwritable(element, path + "." + name)) return error;
        }
    }
    return std::nullopt;
}

}  // namespace

Result<JSONValue> JSONCodec::parse(std::string_view text, const JSONReadingOptions& options) {
    // nlohmann reads a NUL byte as the end of the text, so what follows one would go
    // unseen; no JSON text holds one (strings must escape it), so the text ends there.
    const auto nul = text.find('\0');
    StrictBuilder builder(text, options.maximumDepth);
    const char* begin = text.data();
    const bool parsed = JSONValue::sax_parse(begin, begin + std::min(nul, text.size()), &builder);
    if (!parsed || builder.error()) {
        if (builder.error()) return *builder.error();
        // A parse that stopped with no stored error gets a generic syntax error.
        return jsonError(kJSONErrorSyntax, "JSON text is not valid");
    }
    if (nul != std::string_view::npos)
        return jsonError(kJSONErrorTrailingGarbage,
                         "JSON text is not valid: a NUL byte follows the value at " + placeOf(text, nul));
    JSONValue& root = builder.root();
    // allowFragments lets a lone string, number, boolean or null through.
    if (!options.allowFragments && !root.is_object() && !root.is_array())
        return jsonError(kJSONErrorFragment,
                         "JSON text is a lone " + std::string(root.type_name()) + ", not a dictionary or an array");
    return std::move(root);
}

Result<std::string> JSONCodec::write(const JSONValue& value, const JSONWritingOptions& options) {
    if (!value.is_object() && !value.is_array())
        return jsonError(kJSONErrorUnwritable,
                         "JSON text is written from a dictionary or an array, not a " + std::string(value.type_name()));
    // Checked first, because dump throws on a string that is not UTF-8 and writes a non-finite
    // number as null.
    if (auto error = unwritable(value, "the top")) return *error;
    // Pretty output indents by two spaces; otherwise the output is compact.
    return value.dump(options.prettyPrinted ? 2 : -1);
}

}  // namespace mugzap
