-- An array of 4000 elements filled and summed, repeated
local repeats = 1
local a = {}
local total
for round = 1, repeats do
  for i = 1, 4000 do
    a[i] = i
  end
  total = 0
  for i = 1, 4000 do
    total = total + a[i]
  end
end
print(total)
