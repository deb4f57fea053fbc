-- Text building: 200 rounds of appending "ab" 5000 times
local s
for round = 1, 200 do
  s = ""
  for i = 1, 5000 do
    s = s .. "ab"
  end
end
io.write(s)
