/*
 * Registers small C++ types with the Lua class binding and checks from both sides that scripts see
 * them as intended. The fixture binds the types before each test; the tests then run Lua chunks
 * through Run for results, FailedChecks for named conditions and Fails for error text. Values
 * travel into C++ as arguments, self objects and property writes, and come back as results, out
 * values or errors. Shape counts its live instances in a static that outlasts any one Lua state,
 * and the lifetime test relies on that count.
 */
#include "LuaFixture.h"

#include "platform/lua/Class.h"

#include <memory>
#include <stdexcept>
#include <string>

namespace {

// A small class family: a shared base, a derived class with overloads, out values, an
// enumeration and statics, and a plain value type that Lua gets copies of.
struct Point {
    double x = 0;
    double y = 0;
};

// With enable_shared_from_this as a base, code that holds only a Shape& can recover the owning
// shared_ptr, provided one already owns the object.
struct Shape : std::enable_shared_from_this<Shape> {
    Shape() { ++alive; }
    // An implicit copy would skip the counting constructor while its destructor still decremented
    // alive. Deleting it keeps the count balanced and also makes Rect non-copyable, which is why
    // Rect::Copy builds a new object.
    Shape(const Shape&) = delete;
    virtual ~Shape() { --alive; }
    [[nodiscard]] virtual double Area() const { return 0; }
    [[nodiscard]] const std::string& name() const { return m_name; }
    void set_name(std::string v) { m_name = std::move(v); }
    std::string Hello() const { return "shape " + m_name; }
    // Shared by the whole process, so tests compare it with a baseline or with itself, not with a
    // fixed number.
    static inline int alive = 0;

private:
    std::string m_name = "shape";
};

struct Rect : Shape {
    enum class Kind { Square = 1, Wide = 2, Tall = 3 };
    Rect() = default;
    Rect(double width, double height) : w(width), h(height) {}
    [[nodiscard]] double Area() const override { return w * h; }
    // Equality is tested first and exactly, so a default 0 by 0 rectangle is Square. A 5 by 2 one
    // is Wide, which Lua sees as 2.
    [[nodiscard]] Kind kind() const { return w == h ? Kind::Square : (w > h ? Kind::Wide : Kind::Tall); }
    [[nodiscard]] double Scaled(double f, double g) const { return Area() * f * g; }

    // One overload per argument kind.
    std::string Take() { return "none"; }
    std::string Take(bool v) { return v ? "bool:true" : "bool:false"; }
    std::string Take(int v) { return "number:" + std::to_string(v); }
    std::string Take(const std::string& v) { return "text:" + v; }
    std::string Take(const luabind::LuaTable& t) { return "table:" + std::to_string(t.Length()); }
    // The "?" stands in when the call yields no string.
    std::string Take(const luabind::LuaFunction& f) { return "function:" + f.Invoke<std::string>().value_or("?"); }
    // Takes the base class, so passing a Rect from Lua also tests the conversion from derived to
    // base.
    std::string Take(Shape& s) { return "shape:" + s.name(); }
    std::string Take(int a, int b) { return "two:" + std::to_string(a + b); }

    // In/out values come back after the result.
    bool Grow(double by, double& width, double& height) const {
        // Both references are overwritten without being read, so the values Lua passes for them
        // have no effect. The rectangle itself stays unchanged.
        width = w + by;
        height = h + by;
        return by > 0;
    }
    void Swap(std::string& a, int& counter) const {
        // Unlike Grow, this reads both incoming values: 'a' and 4 become "[a]" and 5. With a void
        // result, the two values are all that Lua receives.
        a = "[" + a + "]";
        ++counter;
    }

    // Only the sides are carried over; the copy starts with the default name. It is a new object
    // and raises alive by one.
    std::shared_ptr<Rect> Copy() const { return std::make_shared<Rect>(w, h); }
    // Declared as the base on purpose: the tests expect Lua to recognise the object as the same
    // Rect and still offer w.
    Shape& Self() { return *this; }
    Point Corner() const { return {w, h}; }
    // Covers both kinds of exception. Code 1 throws one with a message to pass on; any other code
    // throws a bare int, which has no text to report.
    void Throw(int code) const {
        if (code == 1) throw std::runtime_error("bad code");
        throw 42;
    }
    static int Twice(int v) { return v * 2; }
    // A write from Lua lands here and outlives the Lua state, so 9 remains after the test that
    // assigns it.
    static inline int counter = 7;

    double w = 0;
    double h = 0;
    const int id = 5;
};

class ClassTest : public LuaTest {
protected:
    void SetUp() override {
        // The base fixture goes first, before anything is registered on its state.
        LuaTest::SetUp();
        // Point is constructible from Lua so that scripts can also pass one where another class is
        // expected.
        luabind::Class<Point>(state, "Point").Constructor<>().Field("x", &Point::x).Field("y", &Point::y);
        // No constructor is registered here; the tests reach these members through Rect objects.
        luabind::Class<Shape>(state, "Shape")
            .Method("Area", &Shape::Area)
            .Method("Hello", &Shape::Hello)
            .Property("name", &Shape::name, &Shape::set_name);
        // The dotted name places the class in a geo table, while error texts use only its last
        // part, Rect. Each Take needs a cast because the bare name stands for eight overloads and
        // the template could not deduce which is meant. Repeating Method with one name adds an
        // overload instead of replacing the previous one. The const field id and the getter-only
        // kind are expected to be read-only in Lua.
        luabind::Class<Rect>(state, "geo.Rect")
            .Base<Shape>()
            .Constructor<>()
            .Constructor<double, double>()
            .Method("Area", &Rect::Area)
            .Method("Scaled", &Rect::Scaled)
            .Method("Take", static_cast<std::string (Rect::*)()>(&Rect::Take))
            .Method("Take", static_cast<std::string (Rect::*)(bool)>(&Rect::Take))
            .Method("Take", static_cast<std::string (Rect::*)(int)>(&Rect::Take))
            .Method("Take", static_cast<std::string (Rect::*)(const std::string&)>(&Rect::Take))
            .Method("Take", static_cast<std::string (Rect::*)(const luabind::LuaTable&)>(&Rect::Take))
            .Method("Take", static_cast<std::string (Rect::*)(const luabind::LuaFunction&)>(&Rect::Take))
            .Method("Take", static_cast<std::string (Rect::*)(Shape&)>(&Rect::Take))
            .Method("Take", static_cast<std::string (Rect::*)(int, int)>(&Rect::Take))
            .Method("Grow", &Rect::Grow)
            .Method("Swap", &Rect::Swap)
            .Method("Copy", &Rect::Copy)
            .Method("Self", &Rect::Self)
            .Method("Corner", &Rect::Corner)
            .Method("Throw", &Rect::Throw)
            .Method("Perimeter", [](const Rect& r) { return 2 * (r.w + r.h); })
            .Property("kind", &Rect::kind)
            .Field("w", &Rect::w)
            .Field("h", &Rect::h)
            .Field("id", &Rect::id)
            .Static("Twice", &Rect::Twice)
            .StaticField("counter", &Rect::counter)
            .StaticProperty("alive", [] { return Shape::alive; })
            .Constant("MAX_SIDE", 100)
            .Enum<Rect::Kind>("Kind",
                              {{"Square", Rect::Kind::Square}, {"Wide", Rect::Kind::Wide}, {"Tall", Rect::Kind::Tall}});
    }
};

TEST_F(ClassTest, ConstructorsPropertiesFieldsAndBaseMembers) {
    // New and a direct call on the class table are two spellings of the same construction.
    EXPECT_EQ(Run<double>("local r = geo.Rect.New(3, 4) return r:Area()"), 12);
    EXPECT_EQ(Run<double>("local r = geo.Rect(2, 5) return r.w * 10 + r.h"), 25);
    // The fields are written from Lua and read by C++: 6 * 2 * 0.5 * 2 = 12, where the untouched
    // defaults would give 0.
    EXPECT_EQ(Run<double>("local r = geo.Rect() r.w = 6 r.h = 2 return r:Scaled(0.5, 2)"), 12);
    // Base members through the derived object, and a free callable as a method.
    EXPECT_EQ(Run<std::string>("local r = geo.Rect(1, 1) r.name = 'box' return r:Hello() .. '/' .. r.name"),
              "shape box/box");
    EXPECT_EQ(Run<double>("return geo.Rect(1, 2):Perimeter()"), 6);
    // Enumerations as numbers, a read-only property, statics and constants.
    EXPECT_EQ(FailedChecks("expect('kind', geo.Rect(5, 2).kind == geo.Rect.Kind.Wide) "
                           "expect('Tall', geo.Rect.Kind.Tall == 3)"),
              "");
    EXPECT_EQ(Run<int>("return geo.Rect.Twice(21) + geo.Rect.MAX_SIDE"), 142);
    EXPECT_EQ(Run<int>("geo.Rect.counter = 9 return geo.Rect.counter"), 9);
    // Reads the variable directly, to show that Lua changed the C++ static and not a copy in its
    // own table.
    EXPECT_EQ(Rect::counter, 9);
    // Rectangles from earlier chunks live until Lua collects them, so the expected number is the
    // C++ counter itself.
    EXPECT_EQ(Run<int>("local a = geo.Rect() local b = geo.Rect() return geo.Rect.alive"), Shape::alive);
    // A value type comes back as a copy of its own.
    EXPECT_EQ(Run<double>("local r = geo.Rect(2, 3) local c = r:Corner() c.x = 50 return c.x + r.w"), 52);
}

TEST_F(ClassTest, OverloadsAreChosenByCountAndKind) {
    // Both are Lua globals, so the separate chunks below can all use them.
    Run("r = geo.Rect(1, 1) other = geo.Rect(1, 1) other.name = 'o'");
    const struct {
        const char* call;
        const char* expected;
    } cases[] = {
        {"r:Take()", "none"},
        {"r:Take(true)", "bool:true"},
        {"r:Take(7)", "number:7"},
        {"r:Take('x')", "text:x"},
        {"r:Take({1, 2, 3})", "table:3"},
        {"r:Take(function() return 'f' end)", "function:f"},
        {"r:Take(other)", "shape:o"},
        {"r:Take(2, 3)", "two:5"},
    };
    for (const auto& c : cases) EXPECT_EQ(Run<std::string>(std::string("return ") + c.call), c.expected) << c.call;

    // Only the two-number overload accepts two arguments, and 'a' is not a number. With several
    // candidates the message lists the types given instead of blaming one argument.
    EXPECT_EQ(Fails("r:Take(1, 'a')"), "no overload of 'Take' takes (number, string)");
    EXPECT_EQ(Fails("r:Take(1, 2, 3)"), "no overload of 'Take' takes (number, number, number)");
}

// A variadic tail takes every remaining value, none included; a fixed overload of the same
// count goes first, and a value of the wrong kind in the tail is the usual argument error.
TEST_F(ClassTest, AVariadicTailTakesTheRemainingArguments) {
    // The separator is skipped while out is empty, so it appears only between values. The cast to
    // int avoids the decimals std::to_string prints for a double.
    luabind::Function(state, "varia.Join", [](const std::string& sep, luabind::Varargs<double> rest) {
        std::string out;
        for (const double v : rest) out += (out.empty() ? "" : sep) + std::to_string(static_cast<int>(v));
        return out + "#" + std::to_string(rest.size());
    });
    // Registered second but expected to win for two numbers: Join('-', 1, 2) gives "pair-3", where
    // the variadic one would give "1-2#2".
    luabind::Function(state, "varia.Join", [](const std::string& sep, double a, double b) {
        return "pair" + sep + std::to_string(static_cast<int>(a + b));
    });
    // Naming the class again extends the registration from SetUp; the constructors bound there are
    // still used below.
    luabind::Class<Rect>(state, "geo.Rect").Method("Sum", [](const Rect& r, luabind::Varargs<int> values) {
        double sum = r.w;
        for (const int v : values) sum += v;
        return sum;
    });
    const struct {
        const char* call;
        const char* expected;
    } cases[] = {
        {"varia.Join(',')", "#0"},
        {"varia.Join(',', 1)", "1#1"},
        {"varia.Join('-', 1, 2)", "pair-3"},
        {"varia.Join(',', 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12)", "1,2,3,4,5,6,7,8,9,10,11,12#12"},
    };
    for (const auto& c : cases) EXPECT_EQ(Run<std::string>(std::string("return ") + c.call), c.expected) << c.call;
    // The first sum has an empty tail and is just w, 1; the second is 2 + 3 + 4 + 5 = 14.
    EXPECT_EQ(Run<double>("return geo.Rect(1, 1):Sum() + geo.Rect(2, 1):Sum(3, 4, 5)"), 15);
    EXPECT_EQ(Fails("varia.Join(',', 1, 'x')"), "no overload of 'Join' takes (string, number, string)");
    // The tail may be empty but the separator may not, so a call without arguments fits neither
    // overload.
    EXPECT_EQ(Fails("varia.Join()"), "no overload of 'Join' takes ()");
}

TEST_F(ClassTest, InOutValuesComeBackAsExtraResults) {
    // The two zeros are placeholders. The results are 1 + 3 = 4 and 2 + 3 = 5, joined after the
    // boolean.
    EXPECT_EQ(Run<std::string>("local ok, w, h = geo.Rect(1, 2):Grow(3, 0, 0) return tostring(ok) .. w .. h"),
              "true45");
    // Here the out arguments are left out altogether, and 0 and 1 still come back.
    EXPECT_EQ(Run<std::string>("local ok, w, h = geo.Rect(1, 2):Grow(-1) return tostring(ok) .. w .. h"), "false01");
    EXPECT_EQ(Run<std::string>("local s, n = geo.Rect():Swap('a', 4) return s .. n"), "[a]5");
}

TEST_F(ClassTest, BadCallsRaiseLuaWording) {
    // Argument numbers do not count self, so the missing g of Scaled is #2. Calling with a dot
    // lets a script pass a wrong self, and a failed direct call on the class is reported under the
    // name New.
    const struct {
        const char* code;
        const char* error;
    } cases[] = {
        {"geo.Rect(1, 1):Scaled(2)", "bad argument #2 to 'Scaled' (number expected, got no value)"},
        {"geo.Rect(1, 1):Scaled(nil, 2)", "bad argument #1 to 'Scaled' (number expected, got nil)"},
        {"geo.Rect.Scaled(Point(), 1, 1)", "calling 'Scaled' on bad self (Rect expected, got Point)"},
        {"geo.Rect.Area({})", "calling 'Area' on bad self (Rect expected, got table)"},
        {"geo.Rect(1, 1):Take(Point())", "no overload of 'Take' takes (Point)"},
        {"local r = geo.Rect() r.id = 3", "property 'id' of Rect is read-only"},
        {"local r = geo.Rect() r.kind = 1", "property 'kind' of Rect is read-only"},
        {"local r = geo.Rect() r.nothing = 3", "Rect has no writable member 'nothing'"},
        {"geo.Rect(1, 1):Throw(1)", "C++ exception in 'Throw': bad code"},
        {"geo.Rect(1, 1):Throw(2)", "unknown C++ exception in 'Throw'"},
        {"geo.Rect(1, 2, 3)", "no overload of 'New' takes (number, number, number)"},
    };
    // Matching a substring leaves room for whatever text surrounds the message, such as the chunk
    // position.
    for (const auto& c : cases)
        EXPECT_NE(Fails(c.code).find(c.error), std::string::npos) << c.code << " -> " << Logs().back();
    // The state is still usable after every one of them.
    EXPECT_EQ(Run<double>("return geo.Rect(2, 2):Area()"), 4);
}

TEST_F(ClassTest, ObjectsKeepIdentityAndCompareByTarget) {
    auto shared = std::make_shared<Rect>(2, 3);
    // Two separate conversions of one pointer; rawequal ignores metamethods, so it passes only if
    // both produced the same Lua value.
    state.SetGlobal("held", shared);
    state.SetGlobal("again", shared);
    // The same object is one Lua value; a reference returned as its base is still equal.
    EXPECT_EQ(FailedChecks(R"(
        expect("one Lua value", rawequal(held, again))
        expect("equal as its base", held == held:Self())
        expect("a copy differs", held ~= held:Copy())
    )"),
              "");
    // Table lookup goes by raw identity too, so a second wrapper that merely compared equal would
    // miss the entry.
    EXPECT_TRUE(Run<bool>("local t = {} t[held] = 1 return t[again] == 1"));
    // Returned through a base-class reference, it still answers the derived members.
    EXPECT_EQ(Run<double>("return held:Self().w"), 2);
    EXPECT_EQ(FailedChecks(R"(
        expect("Equals", luabind.Equals(held, again))
        expect("not nil", not luabind.Equals(held, nil) and not luabind.IsNull(held))
    )"),
              "");
    auto back = state.DoString<std::shared_ptr<Shape>>("return held");
    ASSERT_TRUE(back.ok());
    EXPECT_EQ(back.value().get(), shared.get());
}

TEST_F(ClassTest, ObjectsDieWithTheStateAndNothingLeaks) {
    auto kept = std::make_shared<Rect>(1, 1);
    // Taken after kept is created, so kept is part of the baseline.
    const int before = Shape::alive;
    // The global table keeps all objects reachable, so garbage collection cannot lower the count
    // before it is checked.
    Run(R"(
        objects = {}
        for i = 1, 2000 do
          local r = geo.Rect(i, i)
          r.name = 'r' .. i
          objects[i] = {rect = r, copy = r:Copy(), base = r:Self(), corner = r:Corner()}
        end
    )");
    state.SetGlobal("kept", kept);
    // Each of the 2000 rounds adds two shapes, r and its copy. Self returns r again and Corner
    // makes a Point, which is not counted.
    EXPECT_EQ(Shape::alive, before + 4000);
    state.Close();
    EXPECT_EQ(Shape::alive, before);
    // The count is back to one, so closing the state released Lua's share while the C++ owner kept
    // the object alive.
    EXPECT_EQ(kept.use_count(), 1);
}

} // namespace
