-- A counting loop: a million additions, repeated
local repeats = 1
local n
for round = 1, repeats do
  n = 0
  for i = 1, 1000000 do
    n = n + 1
  end
end
print(n)
