# Compiles one small program per way of declaring a plain singleton and checks
# that each misdeclaration fails with exactly its own diagnostic, and that the
# correct declaration builds.
#   cmake -DCXX=<compiler> -DSOURCE_DIR=<tree> -DWORK_DIR=<scratch> -P SingletonCompileChecks.cmake
set(msg_abstract "Class type must could be instantiated. Don't use abstract or interface")
set(msg_empty "Constructor must empty")
set(msg_private "Constructor must be a private function")
set(all_messages "${msg_abstract}" "${msg_empty}" "${msg_private}")

set(case_names)
macro(singleton_case name expected body)
  list(APPEND case_names ${name})
  set(expect_${name} "${expected}")
  set(body_${name} "${body}")
endmacro()

singleton_case(private_with_friend ""
  "class S : public Tessor::Singleton<S> { friend class Tessor::Singleton<S>; S() = default; };")
singleton_case(public_ctor "${msg_empty}"
  "class S : public Tessor::Singleton<S> { public: S() = default; };")
singleton_case(no_empty_ctor "${msg_empty}"
  "class S : public Tessor::Singleton<S> { friend class Tessor::Singleton<S>; explicit S(int) {} };")
singleton_case(protected_no_friend "${msg_private}"
  "class S : public Tessor::Singleton<S> { protected: S() = default; };")
singleton_case(protected_with_friend "${msg_private}"
  "class S : public Tessor::Singleton<S> { friend class Tessor::Singleton<S>; protected: S() = default; };")
singleton_case(abstract "${msg_abstract}"
  "class S : public Tessor::Singleton<S> { friend class Tessor::Singleton<S>; S() = default; virtual void Run() = 0; };")

file(MAKE_DIRECTORY "${WORK_DIR}")
set(failures 0)
foreach(name IN LISTS case_names)
  set(src "${WORK_DIR}/${name}.cpp")
  file(WRITE "${src}" "#include \"TessorCode/Core/Singleton.h\"\n${body_${name}}\nint main() { return S::I() ? 0 : 1; }\n")
  execute_process(COMMAND "${CXX}" -std=c++20 -fsyntax-only "-I${SOURCE_DIR}" "${src}"
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
  set(expected "${expect_${name}}")
  set(ok TRUE)
  if(expected STREQUAL "")
    if(NOT rc EQUAL 0)
      set(ok FALSE)
    endif()
  else()
    if(rc EQUAL 0)
      set(ok FALSE)
    endif()
    foreach(m IN LISTS all_messages)
      string(FIND "${out}" "${m}" at)
      if(m STREQUAL expected AND at EQUAL -1)
        set(ok FALSE)
      elseif(NOT m STREQUAL expected AND NOT at EQUAL -1)
        set(ok FALSE)
      endif()
    endforeach()
  endif()
  if(ok)
    message(STATUS "${name}: ok")
  else()
    math(EXPR failures "${failures} + 1")
    message(STATUS "${name}: expected [${expected}], compiler said (exit ${rc}):\n${out}")
  endif()
endforeach()
if(failures GREATER 0)
  message(FATAL_ERROR "${failures} singleton declaration check(s) failed")
endif()
