-- Recursive calls: the 20th Fibonacci number computed naively, repeated
local function fib(n)
  if n < 2 then
    return n
  end
  return fib(n - 1) + fib(n - 2)
end
local repeats = 1
local x
for round = 1, repeats do
  x = fib(20)
end
print(x)
