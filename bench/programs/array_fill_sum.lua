-- An array filled and summed, 300 rounds over 4000 elements
local a = {}
local total = 0
for round = 1, 300 do
  for i = 1, 4000 do
    a[i] = i
  end
  for i = 1, 4000 do
    total = total + a[i]
  end
end
print(total)
