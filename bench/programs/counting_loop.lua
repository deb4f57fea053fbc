-- A counting loop: five million additions
local n = 0
for i = 1, 5000000 do
  n = n + 1
end
print(n)
